#include "bridge/TextFormat.h"

#include <gtest/gtest.h>

namespace {

TEST(TextFormat, ParsesDecimalTextsWithAPointOnly) {
  EXPECT_FLOAT_EQ(parseFloat("20.5"), 20.5f);
  EXPECT_FLOAT_EQ(parseFloat(" -3 "), -3.0f);
  EXPECT_FLOAT_EQ(parseFloat("+1e2"), 100.0f);
  for (const char* bad : {"", "20,5", "abc", "1.2.3", "nan", "inf", "12km"}) EXPECT_THROW(parseFloat(bad), FormatError) << bad;
  EXPECT_EQ(parseInt("3958"), 3958);
  EXPECT_EQ(parseInt(" -7"), -7);
  for (const char* bad : {"", "1.5", "99999999999", "x1"}) EXPECT_THROW(parseInt(bad), FormatError) << bad;
}

TEST(TextFormat, FormatsShortestAndRoundsTiesToEven) {
  EXPECT_EQ(formatFloat(0.621f), "0.621");
  EXPECT_EQ(formatFloat(12.5f), "12.5");
  EXPECT_EQ(formatFloat(9.0f), "9");
  EXPECT_DOUBLE_EQ(roundHalfEven(2.345, 2), 2.34);
  EXPECT_DOUBLE_EQ(roundHalfEven(2.355, 2), 2.36);
  EXPECT_DOUBLE_EQ(roundHalfEven(4.9919, 2), 4.99);
  EXPECT_DOUBLE_EQ(roundHalfEven(0.125, 2), 0.12);
  EXPECT_EQ(twoDigits(7), "07");
  EXPECT_EQ(twoDigits(42), "42");
  EXPECT_EQ(twoDigits(123), "123");
}

}  // namespace
