#pragma once
// Sample diagrams shared by the picture writer tests.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "display/bitmap8.h"
#include "export/picture_error.h"
#include "export/picture_sink.h"

namespace kestrova::testing {

// A 256-entry palette shaped like a halftone one: a 6x6x6 cube, the twenty
// named colours (white and black among them again) and a grey ramp. Several
// colours therefore sit at two indices.
inline TPaletteEntries SamplePalette() {
  TPaletteEntries p{};
  int i = 0;
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) p[i++] = MakeColor(r * 51, g * 51, b * 51);
  for (TColor c : {clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal, clGray, clSilver, clRed,
                   clLime, clYellow, clBlue, clFuchsia, clAqua, clWhite, clMoneyGreen, clSkyBlue, clCream,
                   clMedGray})
    p[i++] = c;
  for (int g = 0; i < 256; ++g) p[i++] = MakeColor(8 + g * 12, 8 + g * 12, 8 + g * 12);
  return p;
}

// Last index holding the colour, so a lookup avoids the cube's copy of white and black.
inline uint8_t IndexOf(const TPaletteEntries& p, TColor c) {
  for (int i = 255; i >= 0; --i)
    if (p[i] == c) return static_cast<uint8_t>(i);
  return 0;
}

inline TBitmap8 Blank(int32_t w, int32_t h, uint8_t index = 0) {
  TBitmap8 b;
  b.Width = w;
  b.Height = h;
  b.Palette = SamplePalette();
  b.Pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), index);
  return b;
}

inline void FillRect(TBitmap8& b, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t index) {
  for (int32_t y = std::max(0, y0); y < std::min(b.Height, y1); ++y)
    for (int32_t x = std::max(0, x0); x < std::min(b.Width, x1); ++x) b.Row(y)[x] = index;
}

// The four row colours of the sample diagram, none of them used elsewhere.
inline constexpr TColor kRowColors[4] = {clTeal, clFuchsia, clOlive, clNavy};

// A timing diagram as the display paints it: white background, blue grid,
// black caption blobs and labels, four signal rows, red and lime markers.
// Nine colours, white the most frequent.
inline TBitmap8 SampleDiagram(int32_t w, int32_t h, int edges = 200) {
  TBitmap8 b = Blank(w, h);
  const TPaletteEntries& p = b.Palette;
  const uint8_t white = IndexOf(p, clWhite), blue = IndexOf(p, clBlue), black = IndexOf(p, clBlack);
  FillRect(b, 0, 0, w, h, white);
  for (int k = 0; k < 4; ++k) FillRect(b, 0, 55 + 55 * k, w, 56 + 55 * k, blue);
  for (int32_t x = 0; x < w; x += 50) FillRect(b, x, 0, x + 1, h, blue);
  for (int32_t x = 0; x < w; x += 100) FillRect(b, x, 0, x + 24, 12, black);
  for (int k = 0; k < 4; ++k) {
    const uint8_t c = IndexOf(p, kRowColors[k]);
    const int32_t step = std::max<int32_t>(1, w / std::max(1, edges));
    for (int32_t x = (k * 7) % step; x + step / 2 < w; x += step) FillRect(b, x, 15 + 55 * k, x + step / 2, 55 + 55 * k, c);
    FillRect(b, 1, 35 + 55 * k, 24, 48 + 55 * k, white);
    FillRect(b, 3, 37 + 55 * k, 20, 46 + 55 * k, black);
  }
  FillRect(b, w / 3, 0, w / 3 + 2, h, IndexOf(p, clRed));
  FillRect(b, w / 2, 0, w / 2 + 2, h, IndexOf(p, clLime));
  return b;
}

// A sink that fails once `limit` bytes have been written.
class FailingSink : public TPictureSink {
 public:
  explicit FailingSink(size_t limit) : Limit(limit) {}
  void Write(const void*, size_t size) override {
    if (Written + size > Limit) throw EPictureError("disk full");
    Written += size;
  }
  size_t Limit, Written = 0;
};

inline uint32_t Le16(const std::vector<uint8_t>& d, size_t at) { return d[at] | (d[at + 1] << 8); }
inline uint32_t Le32(const std::vector<uint8_t>& d, size_t at) {
  return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (uint32_t(d[at + 3]) << 24);
}

}  // namespace kestrova::testing
