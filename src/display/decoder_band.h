#pragma once
// The bands of the protocol decoders: one strip per decoder under the
// diagram, at the diagram's scale, each annotation a box from its start to
// its end with its short label (a point, such as an I2C start, a tick), the
// decoder's label at the left. Like the diagram, any column range is painted
// on its own, at a cost that grows with the columns, not with the trace: the
// annotations in view are found by binary search, and where many fall into
// one column only the first is drawn.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "acquisition/decoders/decoder.h"
#include "display/bitmap8.h"
#include "display/diagram_renderer.h"

namespace kestrova {

constexpr int32_t kBandHeight = 20;

struct TDecoderBand {
  const TDecoderResult* Result = nullptr;
  std::string Label;  // at the band's left, as "uart RI"
};

// "uart RI", "i2c CTS/DSR", "spi CTS/DSR/RI/DCD", the lines in option order.
std::string BandLabel(const TDecoderConfig& config);

// Paints columns x0 <= x < x0 + w, rows 0 <= y < kBandHeight of the band:
// pixel (x, y) goes to dst[y * stride + (x - x0)]. `scale` is the diagram's
// (TDiagramRenderer::Scale); a time t lies at column Round(t * scale).
void PaintDecoderBand(const TDecoderBand& band, float scale, int64_t x0, int32_t w, uint8_t* dst, ptrdiff_t stride);

// The diagram's bitmap of height h with the bands stacked under it, each
// kBandHeight rows: Width() x (h + bands * kBandHeight). Throws what
// RenderBitmap throws; `check_size` sees the whole picture's size.
TBitmap8 RenderBitmapWithBands(const TTrace& trace, const TDiagramSettings& settings, int32_t h,
                               const std::vector<TDecoderBand>& bands, const TTraceFacts* facts = nullptr,
                               const std::function<void(int64_t width, int32_t height)>& check_size = {});

}  // namespace kestrova
