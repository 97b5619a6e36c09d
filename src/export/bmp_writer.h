#pragma once
// Windows bitmap file of the diagram: 8 bits per pixel with its full 256-entry
// palette, rows bottom-up, so the file keeps the palette indices unchanged.
#include <cstdint>
#include <vector>

#include "display/bitmap8.h"
#include "export/picture_sink.h"

namespace kestrova {

inline constexpr uint32_t kBmpHeadersSize = 14 + 40 + 256 * 4;

// Bytes per stored row: the width padded to a multiple of 4.
constexpr uint64_t BmpRowStride(int32_t width) { return (static_cast<uint64_t>(width) + 3) & ~uint64_t{3}; }

// Throws EPictureError for an empty bitmap or one whose file would pass 4 GB.
void WriteBmp(const TBitmap8& bmp, TPictureSink& sink);
std::vector<uint8_t> EncodeBmp(const TBitmap8& bmp);

}  // namespace kestrova
