/*
 * Converts between numbers and text without using the locale for parsing or float output. The
 * parsers share readNumber, which yields nothing for refused text; parseFloat and parseInt turn
 * that into a FormatError through fail, while readDouble passes it on. The error message quotes
 * the text only as safeShortForm allows. The functions share no state.
 */
#include "bridge/TextFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <type_traits>

namespace {

std::string_view trim(std::string_view text) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

constexpr std::size_t kShortFormBytes = 8;

bool isShortFormCharacter(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '+' ||
         c == '-';
}

[[noreturn]] void fail(std::string_view text) {
  throw FormatError("Input string was not in a correct format: " + safeShortForm(text));
}

}  // namespace

namespace {

// The whole text, blanks around it and a leading '+' allowed, as a T (finite, for a fraction type), or nothing.
template <class T>
std::optional<T> readNumber(std::string_view text) {
  std::string_view t = trim(text);
  // std::from_chars takes a leading '-' but refuses '+', so the plus is dropped first.
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  if (t.empty()) return std::nullopt;
  T value{};
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  // Parsing must reach the end: "12a" stops at 'a' and is refused, as is "3000000000" for an int,
  // which is out of range.
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  if constexpr (std::is_floating_point_v<T>) {
    // std::from_chars also accepts "inf" and "nan", which are refused here.
    if (!std::isfinite(value)) return std::nullopt;
  }
  return value;
}

}  // namespace

float parseFloat(std::string_view text) {
  const std::optional<float> value = readNumber<float>(text);
  if (!value) fail(text);
  return *value;
}

std::optional<double> readDouble(std::string_view text) { return readNumber<double>(text); }

int parseInt(std::string_view text) {
  const std::optional<int> value = readNumber<int>(text);
  if (!value) fail(text);
  return *value;
}

bool isInt(std::string_view text) {
  try {
    parseInt(text);
    return true;
  } catch (const FormatError&) {
    return false;
  }
}

// Checks digits without converting them, so size sets no limit: "3000000000" passes here but fails
// isInt.
bool isWholeNumber(std::string_view text) {
  std::string_view t = trim(text);
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) t.remove_prefix(1);
  if (t.empty()) return false;
  for (char c : t)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string safeShortForm(std::string_view text) {
  // Empty text is not plain, so it shows as "(0 bytes)" rather than leaving a gap in the message.
  const bool plain = !text.empty() && text.size() <= kShortFormBytes &&
                     std::all_of(text.begin(), text.end(), isShortFormCharacter);
  if (plain) return std::string(text);
  return "(" + std::to_string(text.size()) + " bytes)";
}

std::string formatFloat(float value) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::string formatDouble(double value) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

double roundHalfEven(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  const double scaled = value * scale;
  // Values a hair away from a tie because of binary fractions count as the tie they were written as.
  const double floor = std::floor(scaled);
  const double fraction = scaled - floor;
  constexpr double kTieTolerance = 1e-9;
  double rounded;
  // A tie goes to the even neighbour: 2.5 with 0 decimals has floor 2 and stays 2, while 3.5 has
  // floor 3 and becomes 4. floor lies below negative values too, so -2.5 has floor -3, which is
  // odd, and gives -2.
  if (std::fabs(fraction - 0.5) < kTieTolerance) {
    rounded = std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
  } else {
    rounded = std::round(scaled);
  }
  return rounded / scale;
}

std::string twoDigits(long long value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02lld", value);
  return buffer;
}
