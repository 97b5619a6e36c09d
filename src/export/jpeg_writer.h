#pragma once
// Baseline JFIF file of the diagram through libjpeg: RGB input, the library's
// defaults, quality 90.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "display/bitmap8.h"
#include "export/picture_error.h"
#include "export/picture_sink.h"

namespace kestrova {

inline constexpr int kJpegQuality = 90;

// libjpeg's own error code, reported to the user as "JPEG error #<code>".
struct EJpegError : EPictureError {
  explicit EJpegError(int code) : EPictureError("JPEG error #" + std::to_string(code)), Code(code) {}
  int Code;
};

// libjpeg's limit of a side.
inline constexpr int64_t kJpegMaxSide = 65500;

// Throws the EJpegError libjpeg would give for a picture of w x h pixels it
// cannot hold, so a caller can refuse it before drawing.
void CheckJpegSize(int64_t w, int64_t h);

// Palette indices become RGB a strip of rows at a time, so no 24-bit copy of
// the whole picture exists. A side beyond libjpeg's limit throws EJpegError
// before any byte reaches the sink; an empty bitmap throws EPictureError.
void WriteJpeg(const TBitmap8& bmp, TPictureSink& sink);
std::vector<uint8_t> EncodeJpeg(const TBitmap8& bmp);

}  // namespace kestrova
