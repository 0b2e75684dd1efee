// Number texts as the host, the HUDs and the uploads write and read them: decimal point, no locale.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

/// A text that should have been a number; the call that read it ends here.
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Parses a decimal number with a point ("20", "-3.5", " 7 ", "1e3"); throws FormatError otherwise.
float parseFloat(std::string_view text);
/// The same number text as a double, or nothing where parseFloat would throw (files whose numbers are no call's).
std::optional<double> readDouble(std::string_view text);
/// Parses a whole number that fits 32 bits ("42", "-7", " 8 "); throws FormatError otherwise.
int parseInt(std::string_view text);
/// Whether the text parses as `parseInt` would accept it.
bool isInt(std::string_view text);
/// Whether the text is a whole number of any size ("42", " -7 ", "+99999999999999999999").
bool isWholeNumber(std::string_view text);
/// How a log line may show a text that was refused: the text itself when it is short (at most 8 bytes) and made
/// only of letters, digits and ".+-"; otherwise only its length ("(41 bytes)"), since a refused text may be another
/// call's argument with a secret in it (the host's user info, its token included).
std::string safeShortForm(std::string_view text);
/// The shortest text that reads back as the same float ("0.621", "9", "12.5").
std::string formatFloat(float value);
/// The shortest text that reads back as the same double.
std::string formatDouble(double value);
/// Rounds to `decimals` places, ties to the even digit.
double roundHalfEven(double value, int decimals);
/// Zero-padded to at least two digits: 7 → "07", 42 → "42", 123 → "123".
std::string twoDigits(long long value);
