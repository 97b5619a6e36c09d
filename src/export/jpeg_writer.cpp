#include "export/jpeg_writer.h"

#include <csetjmp>
#include <exception>
#include <memory>
#include <stdexcept>

// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "export/picture_error.h"
#include "platform/i18n.h"

namespace kestrova {
namespace {

constexpr int kStripRows = 16;  // one MCU row at 2x2 chroma sampling
constexpr size_t kOutBufferSize = 64 * 1024;

// Everything the libjpeg callbacks reach. libjpeg is C: its errors leave by
// longjmp back to Compress, and a failing sink's exception is parked here
// instead of being thrown through the library's frames.
struct TJpegJob {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  jpeg_destination_mgr dest;
  std::jmp_buf jump;
  TPictureSink* sink;
  std::exception_ptr sinkError;
  JOCTET* outBuffer;
  const TBitmap8* bmp;
  JSAMPLE rgb[256][3];
};

TJpegJob* JobOf(j_common_ptr cinfo) { return static_cast<TJpegJob*>(cinfo->client_data); }

[[noreturn]] void ErrorExit(j_common_ptr cinfo) { std::longjmp(JobOf(cinfo)->jump, 1); }
void OutputMessage(j_common_ptr) {}  // warnings stay silent

bool Deliver(TJpegJob* job, size_t size) {
  try {
    job->sink->Write(job->outBuffer, size);
    return true;
  } catch (...) {
    job->sinkError = std::current_exception();
    return false;
  }
}

void InitDestination(j_compress_ptr cinfo) {
  TJpegJob* job = JobOf(reinterpret_cast<j_common_ptr>(cinfo));
  job->dest.next_output_byte = job->outBuffer;
  job->dest.free_in_buffer = kOutBufferSize;
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
  TJpegJob* job = JobOf(reinterpret_cast<j_common_ptr>(cinfo));
  if (!Deliver(job, kOutBufferSize)) ERREXIT(cinfo, JERR_FILE_WRITE);
  job->dest.next_output_byte = job->outBuffer;
  job->dest.free_in_buffer = kOutBufferSize;
  return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
  TJpegJob* job = JobOf(reinterpret_cast<j_common_ptr>(cinfo));
  const size_t used = kOutBufferSize - job->dest.free_in_buffer;
  if (used != 0 && !Deliver(job, used)) ERREXIT(cinfo, JERR_FILE_WRITE);
}

// Runs the whole compression; returns 0 or libjpeg's error code. Only plain
// data lives in this frame, so the longjmp skips no destructor.
int Compress(TJpegJob* job) {
  j_compress_ptr cinfo = &job->cinfo;
  if (setjmp(job->jump) != 0) return job->err.msg_code != 0 ? job->err.msg_code : -1;

  const TBitmap8& bmp = *job->bmp;
  cinfo->image_width = static_cast<JDIMENSION>(bmp.Width);
  cinfo->image_height = static_cast<JDIMENSION>(bmp.Height);
  cinfo->input_components = 3;
  cinfo->in_color_space = JCS_RGB;
  jpeg_set_defaults(cinfo);
  jpeg_set_quality(cinfo, kJpegQuality, TRUE);
  // Buffers come after the start, which rejects a side beyond the library's
  // limit, and live in the library's pools so the longjmp leaks nothing.
  job->outBuffer = static_cast<JOCTET*>(
      (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, kOutBufferSize));
  jpeg_start_compress(cinfo, TRUE);

  const size_t width = static_cast<size_t>(bmp.Width);
  const JDIMENSION stripRows = bmp.Height < kStripRows ? static_cast<JDIMENSION>(bmp.Height) : kStripRows;
  JSAMPARRAY rows = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                                static_cast<JDIMENSION>(width * 3), stripRows);
  while (cinfo->next_scanline < cinfo->image_height) {
    const JDIMENSION top = cinfo->next_scanline;
    JDIMENSION count = cinfo->image_height - top;
    if (count > stripRows) count = stripRows;
    for (JDIMENSION r = 0; r < count; ++r) {
      const uint8_t* src = bmp.Row(static_cast<int32_t>(top + r));
      JSAMPLE* dst = rows[r];
      for (size_t x = 0; x < width; ++x, dst += 3) {
        const JSAMPLE* c = job->rgb[src[x]];
        dst[0] = c[0];
        dst[1] = c[1];
        dst[2] = c[2];
      }
    }
    jpeg_write_scanlines(cinfo, rows, count);
  }
  jpeg_finish_compress(cinfo);
  return 0;
}

}  // namespace

void CheckJpegSize(int64_t w, int64_t h) {
  static_assert(kJpegMaxSide == JPEG_MAX_DIMENSION);
  if (w > kJpegMaxSide || h > kJpegMaxSide) throw EJpegError(JERR_IMAGE_TOO_BIG);
}

void WriteJpeg(const TBitmap8& bmp, TPictureSink& sink) {
  if (bmp.Empty()) throw EPictureError(Tr(kEmptyDiagramMessage));

  auto job = std::make_unique<TJpegJob>();
  job->bmp = &bmp;
  job->sink = &sink;
  for (int i = 0; i < 256; ++i) {
    job->rgb[i][0] = ColorR(bmp.Palette[i]);
    job->rgb[i][1] = ColorG(bmp.Palette[i]);
    job->rgb[i][2] = ColorB(bmp.Palette[i]);
  }
  job->cinfo.err = jpeg_std_error(&job->err);
  job->err.error_exit = ErrorExit;
  job->err.output_message = OutputMessage;
  job->cinfo.client_data = job.get();
  jpeg_create_compress(&job->cinfo);
  job->dest.init_destination = InitDestination;
  job->dest.empty_output_buffer = EmptyOutputBuffer;
  job->dest.term_destination = TermDestination;
  job->cinfo.dest = &job->dest;

  const int code = Compress(job.get());
  jpeg_destroy_compress(&job->cinfo);  // frees the buffers from the library's pools
  if (job->sinkError) std::rethrow_exception(job->sinkError);
  if (code != 0) throw EJpegError(code);
}

std::vector<uint8_t> EncodeJpeg(const TBitmap8& bmp) {
  std::vector<uint8_t> out;
  TBufferSink sink(out);
  WriteJpeg(bmp, sink);
  return out;
}

}  // namespace kestrova
