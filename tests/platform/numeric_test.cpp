/*
 * Checks the number helpers: rounding, formatting and parsing of floats with a settable decimal
 * separator, and division that throws. The separator is global, so the tests that set a comma put
 * the point back at the end.
 */
#include "platform/numeric.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(Numeric, RoundsHalvesToEven) {
  const struct { Extended in; int64_t out; } cases[] = {
      {2.5L, 2}, {3.5L, 4}, {-2.5L, -2}, {0.4L, 0}, {100.6L, 101}, {12.5L, 12}, {13.5L, 14}, {0.49999L, 0}};
  for (auto c : cases) EXPECT_EQ(RoundHalfEven(c.in), c.out) << static_cast<double>(c.in);
  EXPECT_EQ(RoundHalfAway(2.5L), 3);
  EXPECT_EQ(RoundHalfAway(-2.5L), -3);
  // 1e30 is far beyond the int64_t range of about 9.2e18, so rounding must throw and not return a
  // wrong number.
  EXPECT_THROW(RoundHalfEven(1e30L), EInvalidOp);
}

TEST(Numeric, GeneralFloatFormat) {
  SetDecimalSeparator(',');
  // Fifteen digits still print in full, while 1e15 switches to the exponent form. Small numbers
  // stay plain at 0.00001 and use an exponent at 1.5e-7.
  const struct { Extended in; const char* out; } cases[] = {
      {0, "0"},        {10, "10"},           {2.5L, "2,5"},       {0.12L, "0,12"},   {-0.25L, "-0,25"},
      {1.234L, "1,234"}, {0.001L, "0,001"}, {1e15L, "1E15"},     {0.00001L, "0,00001"}, {1.5e-7L, "1,5E-7"},
      {123456789012345.0L, "123456789012345"}, {2893.4421L, "2893,4421"}, {-1766, "-1766"}};
  for (auto c : cases) EXPECT_EQ(FloatToStr(c.in), c.out);
  SetDecimalSeparator('.');
  EXPECT_EQ(FloatToStr(1.5L), "1.5");
}

TEST(Numeric, ParsesLocaleFloats) {
  SetDecimalSeparator(',');
  Extended v = 0;
  EXPECT_TRUE(TryStrToFloat("2,5", v));
  EXPECT_EQ(v, 2.5L);
  EXPECT_TRUE(TryStrToFloat("-1e3", v));
  EXPECT_EQ(v, -1000.0L);
  EXPECT_TRUE(TryStrToFloat("50", v));
  EXPECT_FALSE(TryStrToFloat("2.5", v));
  EXPECT_FALSE(TryStrToFloat("", v));
  EXPECT_FALSE(TryStrToFloat("1e", v));
  EXPECT_FALSE(TryStrToFloat("abc", v));
  SetDecimalSeparator('.');
  EXPECT_FALSE(TryStrToFloat("2,5", v));
}

TEST(Numeric, CheckedDivideRaises) {
  // A nonzero number over zero and zero over zero raise different exceptions.
  EXPECT_THROW(CheckedDivide(1, 0), EZeroDivide);
  EXPECT_THROW(CheckedDivide(0, 0), EInvalidOp);
  EXPECT_EQ(CheckedDivide(1, 4), 0.25L);
}

}  // namespace
}  // namespace kestrova
