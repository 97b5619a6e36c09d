/*
 * Encodes bitmaps to GIF and reads them back with a small decoder written here, which rejects
 * streams that lenient decoders would accept, and then with Qt's. The decoded indices are compared
 * with the bitmap's own indices sent through the optimised colour map, so the map and the LZW
 * stream are checked together. Other tests look at the colour map alone, at the points where the
 * code width changes, and at sizes the format cannot hold.
 */
#include "export/gif_writer.h"

#include <gtest/gtest.h>

#include <random>

#include "export/picture_error.h"
#include "picture_decode.h"
#include "picture_samples.h"

namespace kestrova {
namespace {

using namespace kestrova::testing;

// The parts of a GIF file, read by a strict decoder of its own: no extension
// blocks, one image, LZW that starts with a clear code, ends with the end
// code and leaves no whole byte unused.
struct ParsedGif {
  uint32_t width = 0, height = 0;
  uint8_t packed = 0, background = 0, aspect = 0;
  std::vector<TColor> table;
  std::vector<uint8_t> descriptor;  // the 10 bytes from 0x2C on
  int minCodeSize = 0;
  std::vector<uint8_t> indices;
  // The widest code read, in bits.
  int maxWidthSeen = 0;
  int clears = 0;
};

// Returns an empty string on success, otherwise the reason for the rejection, with g filled up to
// that point. The table and the indices are appended to, so g must be freshly made.
std::string ParseGif(const std::vector<uint8_t>& f, ParsedGif& g) {
  if (f.size() < 13 || std::string(f.begin(), f.begin() + 6) != "GIF87a") return "signature";
  g.width = Le16(f, 6);
  g.height = Le16(f, 8);
  g.packed = f[10];
  g.background = f[11];
  g.aspect = f[12];
  if (!(g.packed & 0x80)) return "no global table";
  // The low three bits hold the table size as a power of two less one: 3 means 2^4 = 16 entries.
  const size_t entries = size_t{1} << ((g.packed & 7) + 1);
  size_t at = 13;
  // The 11 bytes are the 10 of the image descriptor and the LZW minimum code size after it.
  if (f.size() < at + 3 * entries + 11) return "short";
  for (size_t i = 0; i < entries; ++i, at += 3) g.table.push_back(MakeColor(f[at], f[at + 1], f[at + 2]));
  if (f[at] != 0x2C) return "no image descriptor right after the table";
  g.descriptor.assign(f.begin() + at, f.begin() + at + 10);
  at += 10;
  g.minCodeSize = f[at++];
  std::vector<uint8_t> data;
  // The data comes in blocks, each led by its length, and a zero length ends it. The blocks are
  // joined first because a code may straddle two of them.
  for (;;) {
    if (at >= f.size()) return "unterminated data";
    const size_t len = f[at++];
    if (len == 0) break;
    if (at + len > f.size()) return "block past end";
    data.insert(data.end(), f.begin() + at, f.begin() + at + len);
    at += len;
  }
  if (at + 1 != f.size() || f[at] != 0x3B) return "trailer";

  // With a minimum code size of 4, codes 0 to 15 are pixels, 16 clears, 17 ends, the first new
  // string is 18 and codes start 5 bits wide.
  const uint32_t clear = 1u << g.minCodeSize, eoi = clear + 1;
  std::vector<uint16_t> prefix(4096);
  std::vector<uint8_t> suffix(4096), stack;
  for (uint32_t i = 0; i < clear; ++i) suffix[i] = static_cast<uint8_t>(i);
  int width = g.minCodeSize + 1;
  uint32_t next = eoi + 1;
  int64_t old = -1;
  size_t bit = 0;
  bool started = false;
  // Follows the prefixes back to a single pixel, which is the first one of the string.
  auto firstOf = [&](uint32_t c) {
    while (c >= clear) c = prefix[c];
    return static_cast<uint8_t>(c);
  };
  for (;;) {
    if (bit + width > data.size() * 8) return "data ends before the end code";
    uint32_t code = 0;
    // Codes are packed from the lowest bit of each byte upwards, so the first bit read is the
    // lowest of the code.
    for (int i = 0; i < width; ++i, ++bit) code |= ((data[bit / 8] >> (bit % 8)) & 1u) << i;
    g.maxWidthSeen = std::max(g.maxWidthSeen, width);
    if (!started && code != clear) return "first code is not a clear code";
    started = true;
    if (code == clear) {
      ++g.clears;
      width = g.minCodeSize + 1;
      next = eoi + 1;
      old = -1;
      continue;
    }
    if (code == eoi) break;
    // Straight after a clear there is no previous string to extend, so this code must be a plain
    // pixel and adds no table entry.
    if (old < 0) {
      if (code >= clear) return "first code after clear is not a pixel";
      g.indices.push_back(static_cast<uint8_t>(code));
      old = code;
      continue;
    }
    // A code equal to next is legal: it names the string that this very step is about to add.
    // Beyond that nothing is defined yet.
    if (code > next || (code == next && next >= 4096)) return "code beyond the table";
    // When the code is the entry still being built, that string is the previous one plus its own
    // first pixel, so the pixel is taken from old. Pixels 5 5 5 show it: code 5, then next, which
    // stands for 5 5.
    const uint8_t head = code == next ? firstOf(static_cast<uint32_t>(old)) : firstOf(code);
    if (next < 4096) {
      prefix[next] = static_cast<uint16_t>(old);
      suffix[next] = head;
      ++next;
      // The width grows as soon as next no longer fits: at 5 bits, when next becomes 32. It stops
      // at 12 bits, and at 4096 entries the table stays as it is until a clear code.
      if (next == (1u << width) && width < 12) ++width;
    }
    // The chain gives the pixels last to first, so they are stacked and appended in reverse.
    for (uint32_t c = code; ; c = prefix[c]) {
      stack.push_back(suffix[c]);
      if (c < clear) break;
    }
    g.indices.insert(g.indices.end(), stack.rbegin(), stack.rend());
    stack.clear();
    old = code;
  }
  // After the end code, up to 7 bits may remain to fill its last byte.
  if (data.size() * 8 - bit >= 8) return "whole bytes after the end code";
  return "";
}

// The indices the optimised table gives each pixel, for comparison with a decode.
std::vector<uint8_t> Renumbered(const TBitmap8& b, const TGifColorMap& m) {
  std::vector<uint8_t> out(b.Pixels.size());
  for (size_t i = 0; i < out.size(); ++i) out[i] = m.Remap[b.Pixels[i]];
  return out;
}

struct GifCase {
  const char* name;
  TBitmap8 (*make)();
  int colours;  // K
  // The smallest n of at least 1 with 2^n >= K: 9 colours need 4 bits, 3 need 2, and a single
  // colour still takes 1.
  int bits;     // n
};

TBitmap8 NineColours() { return SampleDiagram(1000, 235); }
TBitmap8 TwoColours() {
  TBitmap8 b = Blank(300, 40, IndexOf(SamplePalette(), clWhite));
  FillRect(b, 100, 10, 200, 30, IndexOf(b.Palette, clBlue));
  return b;
}
TBitmap8 OneColour() { return Blank(17, 5, 3); }
// Noise fills the string table again and again and reaches 12-bit codes.
TBitmap8 Noise(int levels, int32_t w, int32_t h) {
  // The fixed seed gives the same pixels on each run. Red equals the index, so the 256 palette
  // entries are distinct and K is the number of indices that occur.
  TBitmap8 b = Blank(w, h);
  for (int i = 0; i < 256; ++i) b.Palette[i] = MakeColor(i, 255 - i, (i * 37) & 0xFF);
  std::mt19937 rng(1234);
  for (auto& p : b.Pixels) p = static_cast<uint8_t>(rng() % levels);
  return b;
}
TBitmap8 Noise256() { return Noise(256, 640, 480); }
TBitmap8 Noise3() { return Noise(3, 999, 301); }
TBitmap8 Wide() { return SampleDiagram(50000, 235, 10000); }
TBitmap8 OnePixel() { return Blank(1, 1, 7); }

class GifWriter : public ::testing::TestWithParam<GifCase> {};

TEST_P(GifWriter, DecodesToTheBitmapsColours) {
  const GifCase& c = GetParam();
  const TBitmap8 b = c.make();
  const TGifColorMap map = OptimizeGifColorMap(b);
  ASSERT_EQ(map.Count, c.colours);
  ASSERT_EQ(map.TableBits, c.bits);
  const std::vector<uint8_t> f = EncodeGif(b);

  ParsedGif g;
  ASSERT_EQ(ParseGif(f, g), "");
  EXPECT_EQ(g.width, static_cast<uint32_t>(b.Width));
  EXPECT_EQ(g.height, static_cast<uint32_t>(b.Height));
  // The flags are global table, sorted table, then colour resolution and table size, both stored
  // as n - 1. For n = 4 this is 0x80 | 0x08 | 0x30 | 0x03 = 0xBB.
  EXPECT_EQ(g.packed, 0x80 | 0x08 | ((c.bits - 1) << 4) | (c.bits - 1));
  EXPECT_EQ(g.background, 0);
  EXPECT_EQ(g.aspect, 0);
  ASSERT_EQ(g.table.size(), size_t{1} << c.bits);
  // Entries from K up to the next power of two are black filler.
  for (size_t i = 0; i < g.table.size(); ++i)
    EXPECT_EQ(g.table[i], i < size_t(c.colours) ? map.Colors[i] : clBlack) << i;
  // Left and top are zero, the sides are little-endian, and the zero flags byte means no local
  // table and no interlacing.
  const std::vector<uint8_t> descriptor = {0x2C, 0, 0, 0, 0, uint8_t(b.Width), uint8_t(b.Width >> 8),
                                           uint8_t(b.Height), uint8_t(b.Height >> 8), 0};
  EXPECT_EQ(g.descriptor, descriptor);
  // LZW needs a minimum code size of 2 even when the table has just two entries.
  EXPECT_EQ(g.minCodeSize, std::max(c.bits, 2));
  EXPECT_TRUE(g.indices == Renumbered(b, map)) << "decoded indices differ";

  const QImage img = Decode(f, "GIF");
  ASSERT_EQ(img.width(), b.Width);
  ASSERT_EQ(img.height(), b.Height);
  EXPECT_EQ(ColourMismatches(b, img), 0);
}

INSTANTIATE_TEST_SUITE_P(Pictures, GifWriter,
                         ::testing::Values(GifCase{"NineColours", NineColours, 9, 4},
                                           GifCase{"TwoColours", TwoColours, 2, 1},
                                           GifCase{"OneColour", OneColour, 1, 1},
                                           GifCase{"OnePixel", OnePixel, 1, 1},
                                           GifCase{"Noise256", Noise256, 256, 8},
                                           GifCase{"Noise3", Noise3, 3, 2},
                                           GifCase{"Wide50000", Wide, 9, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GifWriterLzw, NoiseUsesTwelveBitCodesAndClearsTheFullTable) {
  ParsedGif g;
  ASSERT_EQ(ParseGif(EncodeGif(Noise256()), g), "");
  EXPECT_EQ(g.maxWidthSeen, 12);
  // After a clear there is room for 4096 - 258 = 3838 new strings, which 307,200 random pixels use
  // up many times over.
  EXPECT_GT(g.clears, 10);
}

// Every pixel count up to a few hundred puts the end code at each code width
// change in turn; a width change missed there corrupts the end of the image.
TEST(GifWriterLzw, EndCodeWidthAtEveryLength) {
  // Two colours give a minimum code size of 2 and five give 3, so the width changes fall at
  // different lengths.
  for (int levels : {2, 5}) {
    const TBitmap8 noise = Noise(levels, 700, 1);
    for (int32_t w = 1; w <= 700; ++w) {
      TBitmap8 b = Blank(w, 1);
      b.Palette = noise.Palette;
      // Each picture is a prefix of the same noise, one pixel longer than the one before, so the
      // end code moves along one fixed stream.
      std::copy(noise.Pixels.begin(), noise.Pixels.begin() + w, b.Pixels.begin());
      ParsedGif g;
      ASSERT_EQ(ParseGif(EncodeGif(b), g), "") << levels << " levels, " << w << " pixels";
      ASSERT_TRUE(g.indices == Renumbered(b, OptimizeGifColorMap(b))) << levels << " levels, " << w << " pixels";
    }
  }
}

TEST(GifColorMap, NineColourDiagramMostFrequentFirst) {
  const TBitmap8 b = SampleDiagram(1000, 235);
  const TGifColorMap m = OptimizeGifColorMap(b);
  ASSERT_EQ(m.Count, 9);
  EXPECT_EQ(m.Colors[0], clWhite);
  for (int i = 1; i < m.Count; ++i) EXPECT_GE(m.Pixels[i - 1], m.Pixels[i]) << i;
  uint64_t total = 0;
  for (int i = 0; i < m.Count; ++i) total += m.Pixels[i];
  // No pixel is lost or counted twice when colours are merged.
  EXPECT_EQ(total, b.Pixels.size());
  const std::vector<uint8_t> f = EncodeGif(b);
  EXPECT_EQ(f[10], 0x80 | 0x08 | 0x30 | 0x03);
  // Seven black entries fill the table up to 16.
  for (size_t at = 13 + 9 * 3; at < 13 + 16 * 3; ++at) EXPECT_EQ(f[at], 0) << at;
  // The offset skips the 13 header bytes, 16 table entries of 3 bytes and the 10-byte descriptor.
  EXPECT_EQ(f[13 + 48 + 10], 4);  // LZW minimum code size
}

TEST(GifColorMap, MergesEqualColoursAndBreaksTiesByLowestIndex) {
  TBitmap8 b = Blank(10, 1);
  b.Palette[40] = clRed;
  b.Palette[41] = clBlue;
  b.Palette[42] = clRed | 0xFF000000u;  // the unused high byte does not make it distinct
  b.Palette[43] = clLime;
  b.Palette[90] = clBlue;
  // red 2+2, lime 3, blue at 90 alone 2 but merged with 41 (1): 3.
  const uint8_t px[10] = {42, 42, 43, 43, 43, 90, 40, 40, 90, 41};
  std::copy(px, px + 10, b.Pixels.begin());
  const TGifColorMap m = OptimizeGifColorMap(b);
  ASSERT_EQ(m.Count, 3);
  EXPECT_EQ(m.Colors[0], clRed);
  EXPECT_EQ(m.Pixels[0], 4u);
  // Lime (lowest index 43) and blue (lowest index 41) both have 3: blue first.
  EXPECT_EQ(m.Colors[1], clBlue);
  EXPECT_EQ(m.Colors[2], clLime);
  // Indices that shared a colour must lead to the same new entry: 40 and 42 to red, 41 and 90 to
  // blue.
  EXPECT_EQ(m.Remap[40], 0);
  EXPECT_EQ(m.Remap[42], 0);
  EXPECT_EQ(m.Remap[41], 1);
  EXPECT_EQ(m.Remap[90], 1);
  EXPECT_EQ(m.Remap[43], 2);
}

TEST(GifWriterErrors, SidesBeyondTheFormatAndEmptyBitmaps) {
  // 65535 is the largest side a 16-bit field can hold, so it must still pass.
  EXPECT_NO_THROW(EncodeGif(Blank(65535, 1)));
  const struct {
    int32_t w, h;
    const char* text;
  } cases[] = {
      {65536, 1, "65536 × 1"}, {1, 65536, "1 × 65536"}, {0, 0, kEmptyDiagramMessage}, {5, 0, kEmptyDiagramMessage}};
  for (const auto& c : cases) {
    std::vector<uint8_t> out;
    TBufferSink sink(out);
    try {
      WriteGif(Blank(c.w, c.h), sink);
      ADD_FAILURE() << c.w << "x" << c.h;
    } catch (const EPictureError& e) {
      EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
    }
    EXPECT_TRUE(out.empty()) << "bytes written before the check";
  }
}

}  // namespace
}  // namespace kestrova
