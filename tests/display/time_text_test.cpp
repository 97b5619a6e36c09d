/*
 * Checks how times become text, how the scale is formed from two numbers and how it turns times
 * into pixel columns and back. The fast time texts are held against the general number formatting,
 * and the conversions against worked values, including the exceptions for quotients that cannot be
 * formed.
 */
#include <gtest/gtest.h>

#include <random>

#include "display/time_text.h"

namespace kestrova {
namespace {

// The member is initialised before the constructor body runs, so it holds the old separator.
// Nested guards are destroyed in reverse order, which brings back the outer one's setting first
// and then the original.
struct SeparatorGuard {
  char old = DecimalSeparator();
  explicit SeparatorGuard(char c) { SetDecimalSeparator(c); }
  ~SeparatorGuard() { SetDecimalSeparator(old); }
};

TEST(TimeText, ReadoutsInMicrosecondsAndMilliseconds) {
  SeparatorGuard comma(',');
  struct Case {
    int64_t us;
    bool mcs;
    const char* text;
  } cases[] = {
      {40, true, "40 мкс"},       {-40, true, "-40 мкс"},     {0, true, "0 мкс"},      {0, false, "0 мс"},
      {1234, false, "1,234 мс"},  {-250, false, "-0,25 мс"},  {1500, false, "1,5 мс"}, {1, false, "0,001 мс"},
      {3000, false, "3 мс"},      {-1766, false, "-1,766 мс"}, {120, false, "0,12 мс"}, {10, false, "0,01 мс"},
      {2147483647, false, "2147483,647 мс"}, {-2147483648LL, true, "-2147483648 мкс"},
  };
  for (const Case& c : cases) EXPECT_EQ(TimeText(c.us, c.mcs), c.text) << c.us;
  SeparatorGuard point('.');
  EXPECT_EQ(TimeText(1234, false), "1.234 мс");
}

TEST(TimeText, AgreesWithTheGeneralFloatFormat) {
  SeparatorGuard comma(',');
  // The fixed seed gives the same values on every run.
  std::mt19937_64 rng(7);
  for (int i = 0; i < 20000; ++i) {
    // Shifting by 1 to 63 bits spreads the values over all magnitudes and keeps them within
    // int64_t. Unshifted numbers would nearly all be huge.
    const int shift = int(rng() % 63);
    int64_t v = int64_t(rng() >> (1 + shift));
    if (rng() & 1) v = -v;
    EXPECT_EQ(TimeText(v, true), FloatToStr(Extended(v)) + " мкс") << v;
    EXPECT_EQ(TimeText(v, false), FloatToStr(Extended(v) / 1000) + " мс") << v;
  }
  // INT64_MIN cannot come from the loop, which only negates non-negative values. The last two
  // values sit where the digits go from 15 to 16.
  for (int64_t v : {INT64_MAX, INT64_MIN, int64_t(999999999999999), int64_t(1000000000000000)}) {
    EXPECT_EQ(TimeText(v, true), FloatToStr(Extended(v)) + " мкс") << v;
    EXPECT_EQ(TimeText(v, false), FloatToStr(Extended(v) / 1000) + " мс") << v;
  }
}

TEST(DisplayScale, IsTheQuotientInSinglePrecision) {
  EXPECT_EQ(DisplayScale(1, 2), 0.5f);
  EXPECT_EQ(DisplayScale(1, 3), 1.0f / 3.0f);
  EXPECT_EQ(DisplayScale(-5, 1), -5.0f);
  EXPECT_THROW(DisplayScale(1, 0), EZeroDivide);
  EXPECT_THROW(DisplayScale(0, 0), EInvalidOp);
  // The quotient 1e60 is far above the single-precision limit of about 3.4e38.
  EXPECT_THROW(DisplayScale(1e30L, 1e-30L), EOverflow);
  // Columns round halves to even: 2.5 -> 2, 3.5 -> 4.
  EXPECT_EQ(TimeToColumn(5, DisplayScale(1, 2)), 2);
  EXPECT_EQ(TimeToColumn(7, DisplayScale(1, 2)), 4);
  EXPECT_EQ(TimeToColumn(30, DisplayScale(1, 3)), 10);
}

TEST(MouseColumnToTime, MapsAColumnBackWithTheSameScale) {
  struct Case {
    int64_t x;
    Extended num, div;
    int32_t t;
  } cases[] = {
      {5, 2, 1, 2},     {7, 2, 1, 4},   {100, 1, 3, 300}, {40, 1, 1, 40},
      {3000, 1, 1, 3000}, {-7, 1, 1, -7}, {1, 1, 100, 100},
      {int64_t(1) << 20, 1, 4096, 0},  // 2^32: the low 32 bits of the time
      {(int64_t(1) << 20) - 1, 1, 4096, -4096},
  };
  // The time is x divided by the scale, with halves going to even: 5 / 2 = 2.5 gives 2. In the
  // last row (2^20 - 1) * 4096 is 2^32 - 4096, whose low 32 bits read as signed are -4096.
  for (const Case& c : cases) EXPECT_EQ(MouseColumnToTime(c.x, c.num, c.div), c.t) << c.x << " " << double(c.div);
  EXPECT_THROW(MouseColumnToTime(5, 1, 0), EZeroDivide);
  EXPECT_THROW(MouseColumnToTime(5, 0, 0), EInvalidOp);
  EXPECT_THROW(MouseColumnToTime(5, 0, 1), EZeroDivide);  // s = 0
  EXPECT_THROW(MouseColumnToTime(0, 0, 1), EInvalidOp);
}

}  // namespace
}  // namespace kestrova
