#pragma once
// PNG file of the diagram through libpng: 8-bit palette with the diagram's
// 256 colours, so the file holds the same indices as the BMP.
#include <cstdint>
#include <vector>

#include "display/bitmap8.h"
#include "export/picture_sink.h"

namespace kestrova {

// Throws EPictureError for an empty bitmap (before any byte reaches the
// sink) or with libpng's own error.
void WritePng(const TBitmap8& bmp, TPictureSink& sink);
std::vector<uint8_t> EncodePng(const TBitmap8& bmp);

}  // namespace kestrova
