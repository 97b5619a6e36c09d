#include "export/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <exception>
#include <string>

#include "display/diagram_renderer.h"
#include "export/picture_error.h"
#include "platform/i18n.h"

namespace kestrova {
namespace {

// What the libpng callbacks reach. As with libjpeg, errors leave by longjmp,
// and a failing sink's exception waits here rather than cross C frames.
struct TPngJob {
  TPictureSink* Sink = nullptr;
  std::exception_ptr SinkError;
  char Message[200] = {};
};

TPngJob* JobOf(png_structp png) { return static_cast<TPngJob*>(png_get_error_ptr(png)); }

void ErrorExit(png_structp png, png_const_charp message) {
  TPngJob* job = JobOf(png);
  std::snprintf(job->Message, sizeof job->Message, "%s", message);
  png_longjmp(png, 1);
}
void Warning(png_structp, png_const_charp) {}

void WriteData(png_structp png, png_bytep data, png_size_t size) {
  TPngJob* job = static_cast<TPngJob*>(png_get_io_ptr(png));
  try {
    job->Sink->Write(data, size);
  } catch (...) {
    job->SinkError = std::current_exception();
    png_error(png, "write");
  }
}
void Flush(png_structp) {}

// Only plain data lives in this frame, so the longjmp skips no destructor.
bool Compress(png_structp png, png_infop info, const TBitmap8& bmp) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  // libpng's default stops at 1,000,000 columns; the program draws up to
  // its own bitmap limit.
  png_set_user_limits(png, kMaxBitmapSide, kMaxBitmapSide);
  png_set_IHDR(png, info, static_cast<png_uint_32>(bmp.Width), static_cast<png_uint_32>(bmp.Height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[256];
  for (int i = 0; i < 256; ++i)
    palette[i] = {ColorR(bmp.Palette[i]), ColorG(bmp.Palette[i]), ColorB(bmp.Palette[i])};
  png_set_PLTE(png, info, palette, 256);
  // Most rows of a diagram repeat the row above: against it they are all
  // zeros, the longest runs run-length matching finds, and the fastest.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  png_set_compression_strategy(png, Z_RLE);
  png_write_info(png, info);
  for (int32_t y = 0; y < bmp.Height; ++y) png_write_row(png, bmp.Row(y));
  png_write_end(png, info);
  return true;
}

}  // namespace

void WritePng(const TBitmap8& bmp, TPictureSink& sink) {
  if (bmp.Empty()) throw EPictureError(Tr(kEmptyDiagramMessage));
  TPngJob job;
  job.Sink = &sink;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, ErrorExit, Warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    throw EPictureError(Tr("Недостаточно памяти для записи PNG"));
  }
  png_set_write_fn(png, &job, WriteData, Flush);
  const bool done = Compress(png, info, bmp);
  png_destroy_write_struct(&png, &info);
  if (job.SinkError) std::rethrow_exception(job.SinkError);
  if (!done) throw EPictureError(Tr("Ошибка PNG: %1", job.Message));
}

std::vector<uint8_t> EncodePng(const TBitmap8& bmp) {
  std::vector<uint8_t> out;
  TBufferSink sink(out);
  WritePng(bmp, sink);
  return out;
}

}  // namespace kestrova
