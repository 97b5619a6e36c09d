#include "display/diagram_font.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace kestrova {

namespace {

// Rows 2 to 10 of each 13-pixel cell; rows 0, 1, 11 and 12 are always blank.
// Capitals and digits stand on row 9, the comma descends to row 10. A row's
// length is the character's advance, its blank right column the spacing.
constexpr int kTopRow = 2;
constexpr int kArtRows = 9;

struct TGlyphArt {
  char32_t Code;
  const char* Rows[kArtRows];
};

// clang-format off
constexpr TGlyphArt kArt[] = {
  {U'0', {".###..", "#...#.", "#...#.", "#...#.", "#...#.", "#...#.", "#...#.", ".###..", "......"}},
  {U'1', {"..#...", ".##...", "..#...", "..#...", "..#...", "..#...", "..#...", ".###..", "......"}},
  {U'2', {".###..", "#...#.", "....#.", "...#..", "..#...", ".#....", "#.....", "#####.", "......"}},
  {U'3', {".###..", "#...#.", "....#.", "..##..", "....#.", "....#.", "#...#.", ".###..", "......"}},
  {U'4', {"...#..", "..##..", ".#.#..", "#..#..", "#####.", "...#..", "...#..", "...#..", "......"}},
  {U'5', {"#####.", "#.....", "#.....", "####..", "....#.", "....#.", "#...#.", ".###..", "......"}},
  {U'6', {"..##..", ".#....", "#.....", "####..", "#...#.", "#...#.", "#...#.", ".###..", "......"}},
  {U'7', {"#####.", "....#.", "...#..", "...#..", "..#...", "..#...", ".#....", ".#....", "......"}},
  {U'8', {".###..", "#...#.", "#...#.", ".###..", "#...#.", "#...#.", "#...#.", ".###..", "......"}},
  {U'9', {".###..", "#...#.", "#...#.", "#...#.", ".####.", "....#.", "...#..", ".##...", "......"}},
  {U',', {"...", "...", "...", "...", "...", "...", ".#.", ".#.", "#.."}},
  {U'.', {"...", "...", "...", "...", "...", "...", "...", ".#.", "..."}},
  {U'-', {"....", "....", "....", "....", "###.", "....", "....", "....", "...."}},
  {U'+', {"......", "......", "..#...", "..#...", "#####.", "..#...", "..#...", "......", "......"}},
  {U'E', {"####.", "#....", "#....", "###..", "#....", "#....", "#....", "####.", "....."}},
  {U' ', {"...", "...", "...", "...", "...", "...", "...", "...", "..."}},
  {U'A', {"..#...", "..#...", ".#.#..", ".#.#..", "#...#.", "#####.", "#...#.", "#...#.", "......"}},
  {U'C', {"..###..", ".#...#.", "#......", "#......", "#......", "#......", ".#...#.", "..###..", "......."}},
  {U'D', {"####...", "#...#..", "#....#.", "#....#.", "#....#.", "#....#.", "#...#..", "####...", "......."}},
  {U'F', {"####.", "#....", "#....", "###..", "#....", "#....", "#....", "#....", "....."}},
  {U'I', {"#.", "#.", "#.", "#.", "#.", "#.", "#.", "#.", ".."}},
  {U'N', {"#....#.", "##...#.", "#.#..#.", "#.#..#.", "#..#.#.", "#..#.#.", "#...##.", "#....#.", "......."}},
  {U'R', {"####..", "#...#.", "#...#.", "####..", "#.#...", "#..#..", "#...#.", "#...#.", "......"}},
  {U'S', {".###..", "#...#.", "#.....", ".###..", "....#.", "....#.", "#...#.", ".###..", "......"}},
  {U'T', {"#####.", "..#...", "..#...", "..#...", "..#...", "..#...", "..#...", "..#...", "......"}},
  {U'м', {"......", "......", "#...#.", "##.##.", "#.#.#.", "#.#.#.", "#...#.", "#...#.", "......"}},
  {U'к', {".....", ".....", "#..#.", "#.#..", "##...", "##...", "#.#..", "#..#.", "....."}},
  {U'с', {".....", ".....", ".###.", "#....", "#....", "#....", "#....", ".###.", "....."}},
  // The English units, " µs" and " ms".
  {U'µ', {".....", ".....", "#..#.", "#..#.", "#..#.", "#..#.", "#.##.", "##.#.", "#...."}},
  {U'm', {"......", "......", "##.#..", "#.#.#.", "#.#.#.", "#.#.#.", "#.#.#.", "#.#.#.", "......"}},
  {U's', {".....", ".....", ".###.", "#....", ".##..", "...#.", "...#.", "###..", "....."}},
};
constexpr TGlyphArt kBoxArt =
  {0, {".....", "####.", "#..#.", "#..#.", "#..#.", "#..#.", "#..#.", "####.", "....."}};
// clang-format on

constexpr int kMaxAdvance = 8;

// A glyph as its whole cell, one byte per pixel: 1 ink, 0 background.
// Ink also holds each row as 8 byte masks (0xFF for ink, column c in byte
// c), so an unclipped glyph row is drawn with one 8-byte store.
static_assert(std::endian::native == std::endian::little, "Ink masks put column c in byte c");
struct TGlyph {
  int32_t Advance = 0;
  uint8_t Cell[kTextHeight][kMaxAdvance] = {};
  uint64_t Ink[kTextHeight] = {};
};

TGlyph MakeGlyph(const TGlyphArt& art) {
  TGlyph g;
  g.Advance = int32_t(std::strlen(art.Rows[0]));
  for (int r = 0; r < kArtRows; ++r)
    for (int c = 0; c < g.Advance; ++c) {
      const bool ink = art.Rows[r][c] == '#';
      g.Cell[kTopRow + r][c] = ink;
      if (ink) g.Ink[kTopRow + r] |= uint64_t{0xFF} << (8 * c);
    }
  return g;
}

struct TFont {
  std::array<TGlyph, 128> Ascii;  // index by code, Advance 0 when absent
  TGlyph Em, Ka, Es, Mu, Box;
  int32_t MaxAdvance = 0;

  TFont() {
    for (const TGlyphArt& a : kArt) {
      TGlyph g = MakeGlyph(a);
      if (a.Code < 128) Ascii[a.Code] = g;
      else if (a.Code == U'м') Em = g;
      else if (a.Code == U'к') Ka = g;
      else if (a.Code == U'с') Es = g;
      else if (a.Code == U'µ') Mu = g;
      MaxAdvance = std::max(MaxAdvance, g.Advance);
    }
    Box = MakeGlyph(kBoxArt);
    MaxAdvance = std::max(MaxAdvance, Box.Advance);
  }

  const TGlyph& Find(char32_t c) const {
    if (c < 128 && Ascii[c].Advance) return Ascii[c];
    if (c == U'м') return Em;
    if (c == U'к') return Ka;
    if (c == U'с') return Es;
    if (c == U'µ') return Mu;
    return Box;
  }
};

const TFont& Font() {
  static const TFont font;
  return font;
}

// Next code point of a UTF-8 text; a malformed byte counts as one unknown
// character, so every byte sequence has a defined drawing.
char32_t NextChar(std::string_view s, size_t& i) {
  const auto b0 = uint8_t(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len = 0;
  char32_t c = 0;
  if ((b0 & 0xE0) == 0xC0) { len = 2; c = b0 & 0x1F; }
  else if ((b0 & 0xF0) == 0xE0) { len = 3; c = b0 & 0x0F; }
  else if ((b0 & 0xF8) == 0xF0) { len = 4; c = b0 & 0x07; }
  if (len == 0 || i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k < len; ++k) {
    const auto b = uint8_t(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    c = (c << 6) | (b & 0x3F);
  }
  i += len;
  return c;
}

}  // namespace

int32_t TextWidth(std::string_view utf8) {
  const TFont& f = Font();
  int32_t w = 0;
  for (size_t i = 0; i < utf8.size();) w += f.Find(NextChar(utf8, i)).Advance;
  return w;
}

TTextSize TextExtent(std::string_view utf8) { return {TextWidth(utf8), kTextHeight}; }

int32_t MaxCharWidth() { return Font().MaxAdvance; }

void DrawText(uint8_t* dst, ptrdiff_t stride, int64_t clip_x0, int64_t clip_x1, int32_t clip_h,
              int64_t x, int32_t y, std::string_view utf8, uint8_t fg, uint8_t bg, int32_t width) {
  const TFont& f = Font();
  const int32_t ya = std::max(y, 0);
  const int32_t yb = std::min<int64_t>(int64_t(y) + kTextHeight, clip_h);
  if (ya >= yb) return;
  const uint8_t colours[2] = {bg, fg};
  const uint64_t bg8 = bg * 0x0101010101010101ull, fg8 = fg * 0x0101010101010101ull;
  // An 8-byte store may run past a glyph's advance: it is used only where
  // the later glyphs of the text repaint those bytes and the clip holds them.
  const int64_t fast_end = std::min<int64_t>(x + (width < 0 ? TextWidth(utf8) : width), clip_x1) - kMaxAdvance;
  for (size_t i = 0; i < utf8.size() && x < clip_x1;) {
    const TGlyph& g = f.Find(NextChar(utf8, i));
    const int64_t ca = std::max<int64_t>(x, clip_x0), cb = std::min<int64_t>(x + g.Advance, clip_x1);
    if (x >= clip_x0 && x <= fast_end) {
      uint8_t* out = dst + (x - clip_x0);
      for (int32_t row = ya; row < yb; ++row) {
        const uint64_t ink = g.Ink[row - y];
        const uint64_t v = (bg8 & ~ink) | (fg8 & ink);
        std::memcpy(out + row * stride, &v, sizeof v);
      }
    } else if (ca < cb) {
      for (int32_t row = ya; row < yb; ++row) {
        const uint8_t* src = g.Cell[row - y];
        uint8_t* out = dst + row * stride + (ca - clip_x0);
        for (int64_t c = ca; c < cb; ++c) *out++ = colours[src[c - x]];
      }
    }
    x += g.Advance;
  }
}

}  // namespace kestrova
