#pragma once
// Reading the written pictures back with Qt's decoders, for the writer tests
// (built only with Qt).
#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <vector>

#include "display/bitmap8.h"

namespace kestrova::testing {

inline QImage Decode(const std::vector<uint8_t>& bytes, const char* format) {
  return QImage::fromData(QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())),
                          format)
      .convertToFormat(QImage::Format_RGB32);
}

// Pixels whose decoded colour differs from the bitmap's palette colour.
inline int64_t ColourMismatches(const TBitmap8& b, const QImage& img) {
  int64_t bad = 0;
  for (int32_t y = 0; y < b.Height; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int32_t x = 0; x < b.Width; ++x) {
      const TColor c = b.Palette[b.Row(y)[x]];
      if (line[x] != qRgb(ColorR(c), ColorG(c), ColorB(c))) ++bad;
    }
  }
  return bad;
}

}  // namespace kestrova::testing
