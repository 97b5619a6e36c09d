// The capture's parameters: port table, the address dialog's parser, the
// address text, the masks and the track-bar maximum.
#include <gtest/gtest.h>

#include "acquisition/capture_params.h"

namespace kestrova {
namespace {

TEST(CaptureParamsTest, PortItemsGiveTheirBaseAddresses) {
  EXPECT_EQ(PortAddressForItem(0), 0x3F8);
  EXPECT_EQ(PortAddressForItem(1), 0x2F8);
  EXPECT_EQ(PortAddressForItem(2), 0x3E8);
  EXPECT_EQ(PortAddressForItem(3), 0x2E8);
  // -1 and 4 lie just outside the four items and give no address instead of the nearest one.
  EXPECT_EQ(PortAddressForItem(-1), std::nullopt);
  EXPECT_EQ(PortAddressForItem(4), std::nullopt);
}

TEST(CaptureParamsTest, AdrTextIsFourUpperCaseHexDigits) {
  EXPECT_EQ(AdrText(0x3F8), "03F8");
  EXPECT_EQ(AdrText(0), "0000");
  EXPECT_EQ(AdrText(0xFFFF), "FFFF");
  // Needs both the padding zero and the change to upper case.
  EXPECT_EQ(AdrText(0xabc), "0ABC");
}

// What the address dialog's text gives, as the window then shows it;
// nullptr for the error message box.
struct TAddressCase {
  const char* text;
  const char* shown;
};

TEST(CaptureParamsTest, AddressDialogTexts) {
  // The text is read as a signed 32-bit number and its low 16 bits are shown, so $12345 gives 2345
  // and -1 gives FFFF. Hex may go up to $FFFFFFFF, while decimal stops at 2147483647. Leading
  // spaces pass, but trailing spaces and tabs do not. A single sign may stand before the $, not
  // after it. A leading zero does not mean octal: 0760 is still 760, or 02F8.
  const TAddressCase cases[] = {
      {"$2F8", "02F8"},      {"760", "02F8"},       {"0x3e8", "03E8"},     {" $3F8", "03F8"},
      {"$3F8 ", nullptr},    {"3F8", nullptr},      {"", nullptr},         {"$12345", "2345"},
      {"-1", "FFFF"},        {"0", "0000"},         {"$03F8", "03F8"},     {"x2f8", "02F8"},
      {"X2F8", "02F8"},      {"0X2F8", "02F8"},     {"   +760", "02F8"},   {"-$1", "FFFF"},
      {"+$3F8", "03F8"},     {"$FFFFFFFF", "FFFF"}, {"$00000003F8", "03F8"}, {"$100000000", nullptr},
      {"2147483647", "FFFF"}, {"-2147483648", "0000"}, {"2147483648", nullptr}, {"-2147483649", nullptr},
      {"$", nullptr},        {"0x", nullptr},       {"-", nullptr},        {"+", nullptr},
      {" ", nullptr},        {"\t760", nullptr},    {"$3G8", nullptr},     {"7 60", nullptr},
      {"--1", nullptr},      {"$-1", nullptr},      {"0760", "02F8"},      {"1e3", nullptr},
  };
  for (const auto& c : cases) {
    const auto a = ParseAddress(c.text);
    if (c.shown == nullptr) {
      EXPECT_FALSE(a.has_value()) << '"' << c.text << '"';
    } else {
      // Has to be an ASSERT, because the next line reads the optional's value.
      ASSERT_TRUE(a.has_value()) << '"' << c.text << '"';
      EXPECT_EQ(AdrText(*a), c.shown) << '"' << c.text << '"';
    }
  }
  // Cancel gives the prefilled text back.
  EXPECT_EQ(AdrText(*ParseAddress(kDefaultAddressText)), "03F8");
}

TEST(CaptureParamsTest, ParsedValuesKeepTheirSign) {
  int32_t v = 0;
  ASSERT_TRUE(ParseAddressText("-2147483648", v));
  EXPECT_EQ(v, INT32_MIN);
  ASSERT_TRUE(ParseAddressText("$80000000", v));
  // The hex text has no minus sign; its top bit becomes the sign, which gives the same value as
  // the decimal text above.
  EXPECT_EQ(v, INT32_MIN);
  ASSERT_TRUE(ParseAddressText("-$10", v));
  EXPECT_EQ(v, -16);
}

TEST(CaptureParamsTest, MasksOfTheBoxes) {
  EXPECT_EQ(TriggerMask(false, false, false, false), 0);
  EXPECT_EQ(TriggerMask(true, false, false, false), 0x10);
  EXPECT_EQ(TriggerMask(false, true, false, false), 0x20);
  EXPECT_EQ(TriggerMask(false, false, true, false), 0x40);
  EXPECT_EQ(TriggerMask(false, false, false, true), 0x80);
  EXPECT_EQ(TriggerMask(true, true, true, true), 0xF0);
  // The arguments come RTS first, but RTS is MCR bit 1 and DTR bit 0, so the first box gives 0x02.
  EXPECT_EQ(HoldMask(true, false), 0x02);
  EXPECT_EQ(HoldMask(false, true), 0x01);
  EXPECT_EQ(HoldMask(true, true), 0x03);
}

TEST(CaptureParamsTest, TrackBarMaximumOfATotalTime) {
  EXPECT_EQ(TrackBarMaxFor(0), 1);
  EXPECT_EQ(TrackBarMaxFor(0.4), 1);
  EXPECT_EQ(TrackBarMaxFor(0.5), 1);  // rounds to 0, and a maximum stays above 0
  EXPECT_EQ(TrackBarMaxFor(1.5), 2);
  // Halves round to the even neighbour: 12.5 goes down to 12, while 13.5 goes up to 14.
  EXPECT_EQ(TrackBarMaxFor(12.5), 12);
  EXPECT_EQ(TrackBarMaxFor(13.5), 14);
  EXPECT_EQ(TrackBarMaxFor(1e9 + 0.25), 1000000000);
}

}  // namespace
}  // namespace kestrova
