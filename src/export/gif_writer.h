#pragma once
// Single-image GIF87a file of the diagram with a global colour table of the
// colours actually used, most frequent first.
#include <array>
#include <cstdint>
#include <vector>

#include "display/bitmap8.h"
#include "export/picture_sink.h"

namespace kestrova {

inline constexpr int32_t kGifMaxSide = 65535;

// Throws the EPictureError of a picture of w x h pixels beyond the format's
// 16-bit sides, so a caller can refuse it before drawing.
void CheckGifSize(int64_t w, int64_t h);

// The colour table a GIF of the bitmap gets: unused palette entries dropped,
// entries of the same colour merged, colours ordered by descending pixel count.
// Equal counts keep the order of the colours' lowest palette index.
struct TGifColorMap {
  int Count = 0;                     // K, the distinct colours used
  int TableBits = 1;                 // n: smallest n >= 1 with 2^n >= K
  std::array<TColor, 256> Colors{};  // new index -> colour
  std::array<uint64_t, 256> Pixels{};  // new index -> pixels of that colour
  std::array<uint8_t, 256> Remap{};  // palette index -> new index
};

TGifColorMap OptimizeGifColorMap(const TBitmap8& bmp);

// LZW minimum code size for a table of 2^n entries: n, but at least 2.
constexpr int GifMinCodeSize(int tableBits) { return tableBits < 2 ? 2 : tableBits; }

// Throws EPictureError for an empty bitmap or a side beyond 65535 pixels,
// before any byte reaches the sink. Pixels are renumbered while coding, so no
// copy of the bitmap is made.
void WriteGif(const TBitmap8& bmp, TPictureSink& sink);
std::vector<uint8_t> EncodeGif(const TBitmap8& bmp);

}  // namespace kestrova
