/*
 * Builds the diagram's colour table once and maps arbitrary colours to its indices. NearestIndex
 * consults a small atomic cache and falls back to searching the table, storing what it finds.
 * BuildPalette fixes the order of the entries, on which the kIdx constants in the header depend.
 */
#include "display/diagram_palette.h"

#include <atomic>

namespace kestrova {

namespace {

TPaletteEntries BuildPalette() {
  TPaletteEntries p{};
  // The static colours keep the places the system gives them: ten at the
  // start, ten at the end.
  const TColor first[10] = {clBlack, clMaroon, clGreen, clOlive, clNavy,
                            clPurple, clTeal, clSilver, clMoneyGreen, clSkyBlue};
  const TColor last[10] = {clCream, clMedGray, clGray, clRed, clLime,
                           clYellow, clBlue, clFuchsia, clAqua, clWhite};
  int n = 0;
  for (TColor c : first) p[n++] = c;
  // Also looks at the closing ten, which are not yet in p, so the cube does not repeat them.
  auto present = [&](TColor c) {
    for (int i = 0; i < n; ++i)
      if (p[i] == c) return true;
    for (TColor l : last)
      if (l == c) return true;
    return false;
  };
  for (int b = 0; b < 6; ++b)
    for (int g = 0; g < 6; ++g)
      for (int r = 0; r < 6; ++r) {
        const TColor c = MakeColor(uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51));
        if (!present(c)) p[n++] = c;
      }
  // The grey ramp fills what is left, evenly between black and white.
  const int room = 246 - n;
  // The cube shares its 8 corners with the static colours and adds 208, so n is 218 and room is
  // 28; the greys run from 9 to 246.
  for (int k = 1; k <= room; ++k) {
    const uint8_t v = uint8_t((255 * k + (room + 1) / 2) / (room + 1));
    const TColor c = MakeColor(v, v, v);
    p[n++] = present(c) ? MakeColor(v, v, uint8_t(v + 1)) : c;
  }
  for (TColor c : last) p[n++] = c;
  return p;
}

uint8_t SearchNearest(const TPaletteEntries& pal, TColor c) {
  for (int i = 0; i < 256; ++i)
    if (pal[i] == c) return uint8_t(i);
  int best = 0;
  int64_t best_d = INT64_MAX;
  for (int i = 0; i < 256; ++i) {
    const int dr = int(ColorR(pal[i])) - ColorR(c);
    const int dg = int(ColorG(pal[i])) - ColorG(c);
    const int db = int(ColorB(pal[i])) - ColorB(c);
    const int64_t d = int64_t(dr) * dr + int64_t(dg) * dg + int64_t(db) * db;
    if (d < best_d) {
      best_d = d;
      best = i;
    }
  }
  return uint8_t(best);
}

// Direct-mapped cache: slot = 1 valid bit, 24 colour bits, 8 index bits.
constexpr int kCacheBits = 12;
// Colour and index share one atomic word, so threads never see a mismatched pair and relaxed order
// suffices. The valid bit tells an unused zero slot from cached black at index 0.
std::atomic<uint64_t> g_cache[1 << kCacheBits];

}  // namespace

const TPaletteEntries& DiagramPalette() {
  static const TPaletteEntries palette = BuildPalette();
  return palette;
}

uint8_t NearestIndex(TColor c) {
  c &= 0xFFFFFF;
  const uint32_t slot = ((c * 2654435761u) >> (32 - kCacheBits)) & ((1u << kCacheBits) - 1);
  const uint64_t e = g_cache[slot].load(std::memory_order_relaxed);
  if ((e >> 32) == 1 && ((e >> 8) & 0xFFFFFF) == c) return uint8_t(e);
  const uint8_t idx = SearchNearest(DiagramPalette(), c);
  // Colours that hash to the same slot replace each other, which costs a new search, not a wrong
  // index. Red is stored as 0x10000FFF9.
  g_cache[slot].store((uint64_t{1} << 32) | (uint64_t(c) << 8) | idx, std::memory_order_relaxed);
  return idx;
}

}  // namespace kestrova
