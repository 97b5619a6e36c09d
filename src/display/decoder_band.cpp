/*
 * Paints decoder annotations as strips of palette indices and stacks the strips under the rendered
 * diagram. RenderBitmapWithBands renders the diagram first, enlarges its pixel buffer, then has
 * each band painted into its own rows at the diagram's scale. Within a band, times become absolute
 * columns, and boxes and texts are clipped to the requested range, so a partial repaint uses the
 * same coordinates as a full one.
 */
#include "display/decoder_band.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "acquisition/decoders/annotation_text.h"
#include "display/diagram_font.h"
#include "display/diagram_palette.h"
#include "platform/i18n.h"

namespace kestrova {
namespace {

// Rows of the band: a grey rule on top, boxes from kBoxTop to kBoxBottom,
// their text inside.
constexpr int32_t kBoxTop = 3, kBoxBottom = 18, kTextTop = 4;

struct TBandColours {
  uint8_t Rule, Outline, Data, Framing, Error, Point;
};

const TBandColours& Colours() {
  static const TBandColours c{NearestIndex(clMedGray), NearestIndex(clGray), NearestIndex(clMoneyGreen),
                              NearestIndex(clYellow), NearestIndex(MakeColor(255, 160, 160)), kIdxBlue};
  return c;
}

// Halved limits stand in for columns outside 64 bits, leaving room for the sums and differences
// the painter forms from them. NaN fails both comparisons and lands on the negative limit.
int64_t ColumnOf(double t, float scale) {
  const Extended x = Extended(t) * scale;
  if (!(x < 9.2e18L && x > -9.2e18L)) return x > 0 ? INT64_MAX / 2 : INT64_MIN / 2;
  return RoundHalfEven(x);
}

// Ranges are half-open. Columns are clipped to x0..x1 but rows are not, so ya and yb must lie
// within the band.
void Fill(uint8_t* dst, ptrdiff_t stride, int64_t x0, int64_t x1, int64_t a, int64_t b, int32_t ya, int32_t yb,
          uint8_t colour) {
  a = std::max(a, x0);
  b = std::min(b, x1);
  if (a >= b) return;
  for (int32_t y = ya; y < yb; ++y) std::memset(dst + y * stride + (a - x0), colour, size_t(b - a));
}

}  // namespace

std::string BandLabel(const TDecoderConfig& config) {
  std::string lines;
  for (const TDecoderOption& o : config.Options)
    if (o.Value == "CTS" || o.Value == "DSR" || o.Value == "RI" || o.Value == "DCD")
      lines += (lines.empty() ? "" : "/") + o.Value;
  return config.Name + " " + lines;
}

void PaintDecoderBand(const TDecoderBand& band, float scale, int64_t x0, int32_t w, uint8_t* dst, ptrdiff_t stride) {
  const int64_t x1 = x0 + w;
  Fill(dst, stride, x0, x1, x0, x1, 0, kBandHeight, kIdxWhite);
  Fill(dst, stride, x0, x1, x0, x1, 0, 1, Colours().Rule);
  const TDecoderResult* r = band.Result;
  // The divisions by scale below need a positive finite value; without one, only background, rule
  // and label appear.
  if (r && scale > 0 && std::isfinite(scale)) {
    const auto& a = r->Annotations;
    // Columns x0..x1 hold the times from just before (x0 - 0.5) / s on.
    const TAnnotationRange range = AnnotationsIn(*r, (double(x0) - 0.5) / scale, (double(x1) + 0.5) / scale);
    int64_t painted_to = INT64_MIN;  // the last column painted
    for (size_t i = range.First; i < range.Last;) {
      const TAnnotation& an = a[i];
      const int64_t xa = ColumnOf(an.StartUs, scale);
      const int64_t xb = std::max(ColumnOf(an.EndUs, scale), xa + 1);
      const TBandColours& c = Colours();
      if (an.StartUs == an.EndUs) {
        Fill(dst, stride, x0, x1, xa, xa + 1, kBoxTop, kBoxBottom, c.Point);
        const std::string label = AnnotationLabel(an);
        DrawText(dst, stride, x0, x1, kBandHeight, xa + 2, kTextTop, label, kIdxBlack, kIdxWhite);
        // Counts the tick but not its label, so an annotation that begins under the label is still
        // drawn, over the text.
        painted_to = std::max(painted_to, xa);
      } else {
        const uint8_t fill = an.Type == TAnnotationType::Error ? c.Error : an.Errors ? c.Framing : c.Data;
        Fill(dst, stride, x0, x1, xa, xb, kBoxTop, kBoxBottom, fill);
        Fill(dst, stride, x0, x1, xa, xb, kBoxTop, kBoxTop + 1, c.Outline);
        Fill(dst, stride, x0, x1, xa, xb, kBoxBottom - 1, kBoxBottom, c.Outline);
        Fill(dst, stride, x0, x1, xa, xa + 1, kBoxTop, kBoxBottom, c.Outline);
        Fill(dst, stride, x0, x1, xb - 1, xb, kBoxTop, kBoxBottom, c.Outline);
        const std::string label = AnnotationLabel(an);
        const int32_t tw = TextWidth(label);
        // Only a label that fits inside its box, so neighbours stay legible.
        if (tw + 4 <= xb - xa) {
          // A 12-pixel label in a box from 100 to 120 starts at 100 + (20 - 12) / 2 = 104.
          const int64_t tx = xa + (xb - xa - tw) / 2;
          // DrawText takes the buffer from its first clip column on.
          const int64_t clip0 = std::max(x0, xa + 1), clip1 = std::min(x1, xb - 1);
          if (clip0 < clip1)
            DrawText(dst + (clip0 - x0), stride, clip0, clip1, kBandHeight, tx, kTextTop, label, kIdxBlack, fill, tw);
        }
        painted_to = std::max(painted_to, xb - 1);
      }
      ++i;
      // Annotations that would fall within columns already painted are
      // passed over by search, so a view of a million tiny ones stays cheap.
      if (i < range.Last && ColumnOf(r->Reach[i], scale) <= painted_to) {
        // For painted_to 10 at scale 2 the search wants the first Reach of at least 10.5 / 2 =
        // 5.25. It relies on Reach not decreasing over the range.
        const double from = (double(painted_to) + 0.5) / scale;
        i = std::max(i, size_t(std::lower_bound(r->Reach.begin() + i, r->Reach.begin() + range.Last, from) -
                               r->Reach.begin()));
      }
    }
  }
  // The decoder's label, like a row label: at column 1 of the band.
  DrawText(dst, stride, x0, x1, kBandHeight, 1, kTextTop, band.Label, kIdxBlack, kIdxWhite);
}

TBitmap8 RenderBitmapWithBands(const TTrace& trace, const TDiagramSettings& settings, int32_t h,
                               const std::vector<TDecoderBand>& bands, const TTraceFacts* facts,
                               const std::function<void(int64_t width, int32_t height)>& check_size) {
  // Settled once here, because both the bitmap and the renderer built below for its scale need the
  // facts.
  const TTraceFacts own = facts ? *facts : ExamineTrace(trace);
  const int32_t total = std::max(h, 0) + int32_t(bands.size()) * kBandHeight;
  TBitmap8 diagram = RenderBitmap(trace, settings, h, &own, [&](int64_t width, int32_t) {
    if (check_size) check_size(width, total);
  });
  // A diagram with no width or no height is returned without bands; past this point h is positive.
  if (bands.empty() || diagram.Empty()) return diagram;
  const float scale = TDiagramRenderer(trace, settings, &own).Scale();
  try {
    // Rows are unpadded and top-down, so growing the buffer keeps the diagram in place and appends
    // the band rows: h = 300 with two bands gives 340 rows, the bands starting at 300 and 320.
    diagram.Pixels.resize(size_t(diagram.Width) * size_t(total));
  } catch (const std::bad_alloc&) {
    throw EOutOfResources(Tr("Недостаточно памяти для изображения %1 точек",
                             std::to_string(diagram.Width) + " x " + std::to_string(total)));
  }
  diagram.Height = total;
  for (size_t b = 0; b < bands.size(); ++b)
    PaintDecoderBand(bands[b], scale, 0, diagram.Width, diagram.Row(h + int32_t(b) * kBandHeight), diagram.Width);
  return diagram;
}

}  // namespace kestrova
