/*
 * Writes an 8-bit bitmap to a sink as headers and palette in one block, followed by the pixel rows
 * from the last to the first. EncodeBmp runs the same writer into a memory buffer. The empty and
 * size checks come before the first write, so a refused bitmap leaves the sink untouched.
 */
#include "export/bmp_writer.h"

#include <array>

#include "export/picture_error.h"
#include "platform/i18n.h"

namespace kestrova {
namespace {

void Put16(uint8_t* p, uint16_t v) {
  p[0] = v & 0xFF;
  p[1] = v >> 8;
}
// Stores the low byte first by shifting, so the result does not depend on the host's byte order.
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = (v >> (8 * i)) & 0xFF;
}

}  // namespace

void WriteBmp(const TBitmap8& bmp, TPictureSink& sink) {
  if (bmp.Empty()) throw EPictureError(Tr(kEmptyDiagramMessage));
  const uint64_t stride = BmpRowStride(bmp.Width);
  const uint64_t imageSize = stride * static_cast<uint64_t>(bmp.Height);
  // The sum is 64-bit, so it cannot wrap before the comparison with the 32-bit size field.
  if (imageSize + kBmpHeadersSize > UINT32_MAX)
    throw EPictureError(Tr("Диаграмма слишком велика для формата BMP"));

  std::array<uint8_t, kBmpHeadersSize> head{};
  uint8_t* f = head.data();
  f[0] = 'B';
  f[1] = 'M';
  Put32(f + 2, static_cast<uint32_t>(kBmpHeadersSize + imageSize));
  Put32(f + 10, kBmpHeadersSize);
  uint8_t* info = f + 14;
  Put32(info + 0, 40);
  Put32(info + 4, static_cast<uint32_t>(bmp.Width));
  Put32(info + 8, static_cast<uint32_t>(bmp.Height));  // positive: bottom-up rows
  Put16(info + 12, 1);
  Put16(info + 14, 8);
  Put32(info + 16, 0);  // BI_RGB
  Put32(info + 20, static_cast<uint32_t>(imageSize));
  Put32(info + 32, 256);
  // The fourth byte of each entry stays 0 from the array's initialisation.
  uint8_t* table = info + 40;
  for (int i = 0; i < 256; ++i) {
    const TColor c = bmp.Palette[i];
    table[4 * i + 0] = ColorB(c);
    table[4 * i + 1] = ColorG(c);
    table[4 * i + 2] = ColorR(c);
  }
  sink.Write(head.data(), head.size());

  // A width of 5 has a stride of 8 and gets 3 zero bytes; a width of 8 gets none.
  const size_t pad = static_cast<size_t>(stride - static_cast<uint64_t>(bmp.Width));
  const uint8_t zeros[4] = {};
  for (int32_t y = bmp.Height - 1; y >= 0; --y) {
    sink.Write(bmp.Row(y), static_cast<size_t>(bmp.Width));
    if (pad != 0) sink.Write(zeros, pad);
  }
}

std::vector<uint8_t> EncodeBmp(const TBitmap8& bmp) {
  std::vector<uint8_t> out;
  TBufferSink sink(out);
  WriteBmp(bmp, sink);
  return out;
}

}  // namespace kestrova
