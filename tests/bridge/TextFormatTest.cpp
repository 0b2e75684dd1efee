/*
 * Pins the conversions between texts and numbers. parseFloat and parseInt throw FormatError where
 * readDouble gives no value, and the message carries the refused text only in the form
 * safeShortForm allows. The other tests cover the shortest float texts, rounding of ties and
 * two-digit padding.
 */
#include "bridge/TextFormat.h"

#include <utility>

#include <gtest/gtest.h>

namespace {

TEST(TextFormat, ParsesDecimalTextsWithAPointOnly) {
  EXPECT_FLOAT_EQ(parseFloat("20.5"), 20.5f);
  EXPECT_FLOAT_EQ(parseFloat(" -3 "), -3.0f);
  EXPECT_FLOAT_EQ(parseFloat("+1e2"), 100.0f);
  for (const char* bad : {"", "20,5", "abc", "1.2.3", "nan", "inf", "12km"}) {
    EXPECT_THROW(parseFloat(bad), FormatError) << bad;
    EXPECT_FALSE(readDouble(bad)) << bad;
  }
  EXPECT_EQ(readDouble(" +0.75\t"), 0.75);
  EXPECT_EQ(readDouble("1e300"), 1e300) << "a double's range, past a float's";
  EXPECT_EQ(parseInt("3958"), 3958);
  EXPECT_EQ(parseInt(" -7"), -7);
  // 99999999999 is well formed but too large for a 32-bit int, so it is refused like the malformed
  // texts.
  for (const char* bad : {"", "1.5", "99999999999", "x1"}) EXPECT_THROW(parseInt(bad), FormatError) << bad;
}

TEST(TextFormat, ARefusedTextIsShownOnlyWhenShortAndPlain) {
  // Eight plain characters are still shown and nine are not; a comma, a space or a byte outside
  // ASCII also reduces the text to its length in bytes.
  const std::pair<const char*, const char*> cases[] = {
      {"5", "5"},
      {"-3600", "-3600"},
      {"1e300", "1e300"},
      {"abcdefgh", "abcdefgh"},
      {"abcdefghi", "(9 bytes)"},
      {"", "(0 bytes)"},
      {"1,a,,SECRET-TOK,bike", "(20 bytes)"},
      {"a b", "(3 bytes)"},
      {"\xef\xbb\xbf" "1", "(4 bytes)"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(safeShortForm(text), shown) << text;
  // A number that is not one names the text in the same form: a token sent as a speed stays out of the log.
  try {
    parseFloat("1,a,,SECRET-TOK,bike");
    FAIL() << "not a number";
  } catch (const FormatError& e) {
    EXPECT_EQ(std::string(e.what()), "Input string was not in a correct format: (20 bytes)");
  }
  // Only the form counts here, not the range: twenty nines overflow a 64-bit integer and still
  // pass.
  EXPECT_TRUE(isWholeNumber("+99999999999999999999"));
  EXPECT_TRUE(isWholeNumber(" -7 "));
  for (const char* bad : {"", "-", "1.0", "1e3", "12km"}) EXPECT_FALSE(isWholeNumber(bad)) << bad;
}

TEST(TextFormat, FormatsShortestAndRoundsTiesToEven) {
  EXPECT_EQ(formatFloat(0.621f), "0.621");
  EXPECT_EQ(formatFloat(12.5f), "12.5");
  EXPECT_EQ(formatFloat(9.0f), "9");
  // 2.345 is 234.5 hundredths, a tie that goes to the even 234; 2.355 is 235.5 and goes to 236.
  EXPECT_DOUBLE_EQ(roundHalfEven(2.345, 2), 2.34);
  EXPECT_DOUBLE_EQ(roundHalfEven(2.355, 2), 2.36);
  EXPECT_DOUBLE_EQ(roundHalfEven(4.9919, 2), 4.99);
  EXPECT_DOUBLE_EQ(roundHalfEven(0.125, 2), 0.12);
  EXPECT_EQ(twoDigits(7), "07");
  EXPECT_EQ(twoDigits(42), "42");
  // Shorter numbers are padded, longer ones are not cut.
  EXPECT_EQ(twoDigits(123), "123");
}

}  // namespace
