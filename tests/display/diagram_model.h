#pragma once
// A literal reading of the drawing steps: every grid line, every record and
// every box, drawn in order onto a canvas clipped to one column window. Slow
// and simple; the renderer must give the same pixels.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "acquisition/trace.h"
#include "display/diagram_font.h"
#include "display/diagram_palette.h"
#include "display/diagram_renderer.h"
#include "display/time_text.h"

namespace kestrova::test {

constexpr uint8_t kUntouched = 0xEE;  // not an index the diagram uses near the tests

struct TModelCanvas {
  int64_t X0, X1;  // window [X0, X1) of the diagram, already clipped to [0, W)
  int64_t Left;    // diagram column of Px[0]
  int32_t W, H;
  std::vector<uint8_t> Px;

  void Fill(int64_t xa, int64_t xb, int64_t ya, int64_t yb, uint8_t c) {
    if (xa > xb) std::swap(xa, xb);
    if (ya > yb) std::swap(ya, yb);
    xa = std::max(xa, X0), xb = std::min(xb, X1);
    ya = std::max<int64_t>(ya, 0), yb = std::min<int64_t>(yb, H);
    for (int64_t y = ya; y < yb; ++y)
      for (int64_t x = xa; x < xb; ++x) Px[size_t(y * W + (x - Left))] = c;
  }
  void Text(int64_t x, int32_t y, const std::string& s) {
    if (X0 >= X1 || Px.empty()) return;  // no pixels: not even a pointer to offset
    DrawText(Px.data() + (X0 - Left), W, X0, X1, H, x, y, s, kIdxBlack, kIdxWhite);
  }
};

// Pixels of columns [x0, x0 + w) and rows [0, h); columns outside the diagram
// stay kUntouched. Throws the errors of the steps where they occur (no
// partial drawing is modelled).
inline std::vector<uint8_t> ModelPaint(const TTrace& tr, const TDiagramSettings& st, int64_t x0, int32_t w,
                                       int32_t h) {
  TModelCanvas c{0, 0, x0, w, h, std::vector<uint8_t>(size_t(w) * size_t(h), kUntouched)};
  const float s = DisplayScale(st.PixPmsSpin, st.PixPmsDiv);
  if (tr.empty()) return c.Px;
  const double t_end = tr.back().Time;
  const int64_t W = TimeToColumn(t_end, s);
  c.X0 = std::max<int64_t>(x0, 0);
  c.X1 = std::min<int64_t>(x0 + w, W);
  if (c.X0 >= c.X1) c.X1 = c.X0;
  c.Fill(0, W, 0, h, kIdxWhite);
  if (st.ShowGrid) {
    for (int y : {55, 110, 165, 220}) c.Fill(0, W, y, y + 1, kIdxBlue);
    const int64_t G = RoundHalfEven(st.VGridSp);
    if (G == 0) throw EDivByZero();
    const int64_t N = RoundHalfEven(t_end) / G;
    const int64_t P = RoundHalfEven(st.VGridSp * Extended(s));
    for (int64_t r = 0; r <= N; ++r) {
      c.Fill(r * P, r * P + 1, 0, h, kIdxBlue);
      if (st.VGridCap && (!st.VGridEven || r % 2 == 0)) c.Text(r * P, 0, TimeText(r * G, st.GridInMCS));
    }
  }
  for (int k = 0; k < 4; ++k) {
    if (!st.Enabled[k]) continue;
    const uint8_t colour = NearestIndex(st.Colors[k]);
    for (size_t i = 0; i + 1 < tr.size(); ++i) {
      uint8_t v = uint8_t(RoundHalfEven(tr[i].State) & 0xFF);
      if (st.Inv[k]) v = uint8_t(~v);
      if (v & (0x10 << k))
        c.Fill(TimeToColumn(tr[i].Time, s), TimeToColumn(tr[i + 1].Time, s), 15 + 55 * k, 55 + 55 * k, colour);
    }
  }
  const char* labels[4] = {"CTS", "DSR", "RI", "DCD"};
  for (int k = 0; k < 4; ++k) c.Text(1, 35 + 55 * k, labels[k]);
  const int64_t xa = TimeToColumn(st.MarkerA, s), xb = TimeToColumn(st.MarkerB, s);
  c.Fill(xa - 1, xa + 1, 0, h, kIdxRed);
  c.Fill(xb - 1, xb + 1, 0, h, kIdxLime);
  return c.Px;
}

}  // namespace kestrova::test
