/*
 * Checks the 256-colour palette and the font that draws text into one-byte pixels. The palette
 * tests compare the nearest-colour lookup with the entries themselves and with a plain search. The
 * font tests draw into buffers filled with 7, using 1 for ink and 0 for the background, so a
 * pixel's value tells whether it was inked, cleared or never touched.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "display/diagram_font.h"
#include "display/diagram_palette.h"

namespace kestrova {
namespace {

TEST(DiagramPalette, HoldsEveryColourOnceWithTheNamedColoursExactly) {
  const TPaletteEntries& p = DiagramPalette();
  // A set drops duplicates, so a size of 256 proves the entries distinct. Looking up an entry can
  // give back its own index only because of this.
  EXPECT_EQ(std::set<TColor>(p.begin(), p.end()).size(), 256u);
  for (TColor c : p) EXPECT_EQ(c >> 24, 0u);
  const TColor named[] = {clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal, clGray, clSilver, clRed,
                          clLime, clYellow, clBlue, clFuchsia, clAqua, clWhite, clMoneyGreen, clSkyBlue, clCream,
                          clMedGray};
  for (TColor c : named) EXPECT_EQ(p[NearestIndex(c)], c) << std::hex << c;
  EXPECT_EQ(p[kIdxWhite], clWhite);
  EXPECT_EQ(p[kIdxBlue], clBlue);
  EXPECT_EQ(p[kIdxRed], clRed);
  EXPECT_EQ(p[kIdxLime], clLime);
  EXPECT_EQ(p[kIdxBlack], clBlack);
}

TEST(DiagramPalette, NearestIndexFindsEntriesAndTheClosestColour) {
  const TPaletteEntries& p = DiagramPalette();
  for (int i = 0; i < 256; ++i) EXPECT_EQ(NearestIndex(p[i]), i);
  struct Case {
    TColor in, out;
  } cases[] = {{0x010101, clBlack}, {0x0000FE, clRed}, {0xFEFFFF, clWhite}, {0x00FE01, clLime},
               {0x343434, 0x333333}, {0x80FF0000, clBlue}};  // the top byte is ignored
  for (const Case& c : cases) {
    EXPECT_EQ(p[NearestIndex(c.in)], c.out) << std::hex << c.in;
    // Asking again for the same colour checks that a remembered answer agrees with the first one.
    EXPECT_EQ(p[NearestIndex(c.in)], c.out) << "cached answer differs for " << std::hex << c.in;
  }
  // Against a plain search over a spread of colours.
  for (uint32_t c = 0; c < 0x1000000; c += 0x0F1D37) {
    int best = 0;
    long bd = 1L << 40;
    for (int i = 0; i < 256; ++i) {
      const long dr = long(ColorR(p[i])) - ColorR(c), dg = long(ColorG(p[i])) - ColorG(c),
                 db = long(ColorB(p[i])) - ColorB(c);
      // The strict comparison keeps the lowest index when two entries are equally near, and
      // NearestIndex has to settle ties the same way. The comma makes both assignments depend on
      // the condition.
      if (dr * dr + dg * dg + db * db < bd) bd = dr * dr + dg * dg + db * db, best = i;
    }
    EXPECT_EQ(NearestIndex(c), best) << std::hex << c;
  }
}

// The buffer is exactly the window, columns 0 to w, and x and y place the text's top left corner
// in it.
std::vector<uint8_t> Draw(const std::string& s, int32_t w, int32_t h = kTextHeight, int64_t x = 0, int32_t y = 0) {
  std::vector<uint8_t> px(size_t(w) * size_t(h), 7);
  DrawText(px.data(), w, 0, w, h, x, y, s, 1, 0);
  return px;
}

TEST(DiagramFont, DigitsShareOneWidthAndEveryCellIs13High) {
  const int32_t w0 = TextWidth("0");
  EXPECT_GT(w0, 0);
  for (char d = '0'; d <= '9'; ++d) EXPECT_EQ(TextWidth(std::string(1, d)), w0) << d;
  EXPECT_EQ(TextExtent("1,234 мс").Height, 13);
  EXPECT_EQ(TextExtent("").Width, 0);
  // The width of a text is the sum of its characters' widths. The Cyrillic letters take two bytes
  // each in UTF-8 but count as one character.
  EXPECT_EQ(TextWidth("12 мкс"), 2 * w0 + TextWidth(" ") + TextWidth("м") + TextWidth("к") + TextWidth("с"));
}

TEST(DiagramFont, EveryCharacterHasItsOwnGlyphAndUnknownOnesAreABox) {
  std::vector<std::string> chars = {"м", "к", "с"};
  for (char c = '!'; c <= '~'; ++c) chars.push_back(std::string(1, c));
  // Holds the pixels of each character drawn so far, so a failed insert means two characters look
  // alike.
  std::set<std::vector<uint8_t>> seen;
  // This letter has no glyph of its own, so its picture serves as the reference for the box.
  const auto box = Draw("ж", TextWidth("ж"));
  for (const std::string& c : chars) {
    const int32_t w = TextWidth(c);
    ASSERT_GT(w, 0) << c;
    const auto px = Draw(c, w);
    EXPECT_NE(std::count(px.begin(), px.end(), 1), 0) << c << " has no ink";
    EXPECT_EQ(std::count(px.begin(), px.end(), 7), 0) << c << " left part of its cell unpainted";
    EXPECT_TRUE(seen.insert(px).second) << c << " looks like another character";
    EXPECT_NE(px, box) << c << " is drawn as unknown";
    // One blank column at the right keeps neighbours apart.
    for (int y = 0; y < kTextHeight; ++y) EXPECT_EQ(px[size_t(y * w + w - 1)], 0) << c;
  }
  // The space is left out of the loop above because it has no ink and would fail the check there.
  const auto space = Draw(" ", TextWidth(" "));
  EXPECT_EQ(std::count(space.begin(), space.end(), 1), 0);
  // Unknown characters, malformed UTF-8 included, all draw the box.
  for (std::string u : {"ж", "\xD0", "\xFF", "\x01", "\x7F"}) EXPECT_EQ(Draw(u, TextWidth(u)), box) << u;
  EXPECT_EQ(TextWidth("\xD0\xB6"), TextWidth("\x01"));  // one two-byte character, one box
}

TEST(DiagramFont, TextIsOpaqueExactlyOverItsExtentAndClipped) {
  const std::string s = "DCD";
  const int32_t tw = TextWidth(s);
  // With the text at 3, 4 and a height of 13, margins of 3 columns on the left, 7 on the right, 4
  // rows above and 3 below must stay untouched.
  const int32_t W = tw + 10, H = 20;
  std::vector<uint8_t> px = Draw(s, W, H, 3, 4);
  const auto alone = Draw(s, tw);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const bool inside = x >= 3 && x < 3 + tw && y >= 4 && y < 4 + kTextHeight;
      const uint8_t v = px[size_t(y * W + x)];
      if (inside) EXPECT_EQ(v, alone[size_t((y - 4) * tw + (x - 3))]) << x << "," << y;
      else EXPECT_EQ(v, 7) << x << "," << y;
    }
  // A window that starts inside the text gets just its part; nothing
  // outside the window and the clip height is written.
  std::vector<uint8_t> part(size_t(5) * 6, 7);
  // The window covers columns 4 to 8 and the text starts at column 3, two rows above the top. The
  // first buffer byte is therefore column 1, row 2 of the text drawn alone.
  DrawText(part.data(), 5, 4, 9, 6, 3, -2, s, 1, 0);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 5; ++x) {
      const int gy = y + 2, gx = x + 4 - 3;
      EXPECT_EQ(part[size_t(y * 5 + x)], alone[size_t(gy * tw + gx)]) << x << "," << y;
    }
}

}  // namespace
}  // namespace kestrova
