#include "display/diagram_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>


#include "display/diagram_font.h"
#include "display/diagram_palette.h"
#include "display/time_text.h"
#include "platform/i18n.h"

namespace kestrova {

namespace {

constexpr const char* kLabels[4] = {"CTS", "DSR", "RI", "DCD"};
constexpr int32_t kGridY[4] = {55, 110, 165, 220};

// Columns painted at a time: the row patterns of one tile stay in cache.
constexpr int32_t kTile = 8192;

// No caption is wider than this many characters (sign, 15 digits, point,
// exponent, unit), so a caption whose line lies further left than this
// bound cannot reach a column.
int64_t MaxCaptionWidth() { return 32 * int64_t(MaxCharWidth()); }

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}
int64_t CeilDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) == (b < 0))) ++q;
  return q;
}

bool RoundableTo64(Extended x) { return !std::isnan(x) && x < 9223372036854775808.0L && x >= -9223372036854775808.0L; }

}  // namespace

namespace {

// Records [from, to) into f, continuing from the record before `from`;
// states are checked below `drawn_below` only.
void ScanRecords(TTraceFacts& f, const TTrace& trace, size_t from, size_t to, size_t drawn_below) {
  if (from >= to) return;
  bool ordered = f.Ordered, bad = f.Unroundable;
  double lo = from == 0 ? trace[0].Time : f.Lo, hi = from == 0 ? lo : f.Hi;
  double prev = from == 0 ? lo : trace[from - 1].Time;
  for (size_t base = from; base < to;) {
    const TTraceRecord* p = &trace[base];
    const size_t m = std::min(TTrace::kChunkSize - (base & (TTrace::kChunkSize - 1)), to - base);
    for (size_t j = 0; j < m; ++j) {
      const double t = p[j].Time;
      ordered &= t >= prev;
      bad |= std::isnan(t) | (base + j < drawn_below && !RoundableTo64(p[j].State));
      lo = std::min(lo, t);
      hi = std::max(hi, t);
      prev = t;
    }
    base += m;
  }
  f.Ordered = ordered;
  f.Unroundable = bad || std::isnan(lo) || std::isnan(hi);
  f.Lo = lo;
  f.Hi = hi;
  f.Size = to;
}

}  // namespace

TTraceFacts ExamineTrace(const TTrace& trace) {
  TTraceFacts f;
  const size_t n = trace.size();
  ScanRecords(f, trace, 0, n, n - (n > 0));
  return f;
}

void ExtendFacts(TTraceFacts& f, const TTrace& trace, size_t n) { ScanRecords(f, trace, f.Size, n, n); }

TDiagramRenderer::TDiagramRenderer(const TTrace& trace, const TDiagramSettings& settings, const TTraceFacts* facts,
                                   const TTracePrefix* prefix)
    : trace_(trace), set_(settings) {
  prefix_ = prefix && prefix->Records > 0;
  stored_ = prefix_ ? prefix->Records : trace_.size();
  n_ = stored_ + prefix_;
  end_time_ = prefix_ ? prefix->EndTime : 0;
  if (facts && facts->Size != stored_) facts = nullptr;
  scale_ = DisplayScale(set_.PixPmsSpin, set_.PixPmsDiv);
  if (n_ == 0) return;  // never captured: nothing at all is drawn
  empty_ = false;
  const double t_end = TimeOf(n_ - 1);
  width_ = TimeToColumn(t_end, scale_);
  for (int k = 0; k < 4; ++k) row_index_[k] = NearestIndex(set_.Colors[k]);

  // The steps that follow the background, in drawing order; the first that
  // fails ends the drawing there, and Paint shows what came before.
  try {
    if (set_.ShowGrid) {
      draw_hlines_ = true;
      grid_g_ = RoundHalfEven(set_.VGridSp);
      const int64_t total = RoundHalfEven(t_end);
      if (grid_g_ == 0) throw EDivByZero();
      if (grid_g_ == -1 && total == INT64_MIN) throw EOverflow();
      grid_n_ = total / grid_g_;
      grid_p_ = RoundHalfEven(set_.VGridSp * Extended(scale_));
      draw_vgrid_ = true;
    }
    bool any_row = false;
    for (bool e : set_.Enabled) any_row |= e;
    if (any_row) {
      // Columns follow the record order (then a column range is found by
      // binary search), and every time and state can be rounded, so that
      // Paint never fails.
      TTraceFacts f;
      if (facts) {
        f = *facts;
      } else if (prefix_) {
        ExtendFacts(f, trace_, stored_);
      } else {
        f = ExamineTrace(trace_);
      }
      if (prefix_) {
        f.Ordered &= end_time_ >= trace_[stored_ - 1].Time;
        f.Unroundable |= std::isnan(end_time_);
        f.Lo = std::min(f.Lo, end_time_);
        f.Hi = std::max(f.Hi, end_time_);
      }
      if (f.Unroundable) throw EInvalidOp();
      TimeToColumn(f.Lo, scale_);  // throws when out of range
      TimeToColumn(f.Hi, scale_);
      ordered_ = f.Ordered && scale_ >= 0;
    }
    draw_rows_ = true;
    draw_labels_ = true;
    marker_x_[0] = TimeToColumn(set_.MarkerA, scale_);
    draw_marker_[0] = true;
    marker_x_[1] = TimeToColumn(set_.MarkerB, scale_);
    draw_marker_[1] = true;
  } catch (...) {
    failure_ = std::current_exception();
  }
}

int64_t TDiagramRenderer::Column(size_t i) const { return TimeToColumn(TimeOf(i), scale_); }

uint8_t TDiagramRenderer::StateByte(size_t i) const {
  return static_cast<uint8_t>(RoundHalfEven(trace_[i].State) & 0xFF);
}

std::string TDiagramRenderer::Caption(int64_t r) const { return TimeText(r * grid_g_, set_.GridInMCS); }

TDiagramRenderer::TLineRange TDiagramRenderer::LinesIn(int64_t a, int64_t b) const {
  TLineRange lr{0, -1};
  if (grid_n_ < 0 || a >= b) return lr;
  const int64_t p = grid_p_;
  if (p > 0) {
    lr = {CeilDiv(a, p), FloorDiv(b - 1, p)};
  } else if (p < 0) {
    lr = {CeilDiv(b - 1, p), FloorDiv(a, p)};
  } else if (a <= 0 && 0 < b) {
    lr = {0, grid_n_};
  }
  lr.First = std::max<int64_t>(lr.First, 0);
  lr.Last = std::min(lr.Last, grid_n_);
  return lr;
}

void TDiagramRenderer::Paint(int64_t x0, int32_t w, int32_t h, uint8_t* dst, ptrdiff_t stride) const {
  const size_t now = trace_.size();
  if (w <= 0 || h <= 0 || empty_ || width_ <= 0 || (prefix_ ? now < stored_ : now != n_)) return;
  const int64_t a = std::max<int64_t>(x0, 0);
  const int64_t b = x0 > width_ - w ? width_ : x0 + w;
  if (a >= b) return;
  uint8_t scratch[6 * kTile];
  for (int64_t t = a; t < b; t += kTile)
    PaintTile(t, int32_t(std::min<int64_t>(kTile, b - t)), h, dst + (t - x0), stride, scratch);
}

void TDiagramRenderer::PaintTile(int64_t x0, int32_t w, int32_t h, uint8_t* dst, ptrdiff_t stride,
                                 uint8_t* scratch) const {
  const int64_t x1 = x0 + w;
  // Every pixel row of the diagram is one of a few patterns: the background
  // with the vertical grid lines, a horizontal grid line, or a signal row's
  // fill over the background. Build each once, then copy it to its rows.
  uint8_t* base = scratch;
  uint8_t* hline = scratch + w;
  uint8_t* fills[4] = {};
  std::memset(base, kIdxWhite, size_t(w));
  if (draw_vgrid_) {
    if (grid_p_ == 0) {
      if (grid_n_ >= 0 && x0 <= 0) base[-x0] = kIdxBlue;
    } else {
      const TLineRange lr = LinesIn(x0, x1);
      for (int64_t r = lr.First; r <= lr.Last; ++r) base[r * grid_p_ - x0] = kIdxBlue;
    }
  }
  if (draw_hlines_) std::memset(hline, kIdxBlue, size_t(w));
  if (draw_rows_) {
    bool any = false;
    for (int k = 0; k < 4; ++k)
      if (set_.Enabled[k]) {
        fills[k] = scratch + (2 + k) * w;
        std::memcpy(fills[k], base, size_t(w));
        any = true;
      }
    if (any) FillRows(x0, x1, fills);
  }
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* src = base;
    const int32_t k = (y - kRowTop) / kRowPitch;
    if (draw_hlines_ && y >= kGridY[0] && y <= kGridY[3] && y % kRowPitch == 0) {
      src = hline;
    } else if (y >= kRowTop && k < 4 && (y - kRowTop) % kRowPitch < kRowHeight && fills[k]) {
      src = fills[k];
    }
    std::memcpy(dst + y * stride, src, size_t(w));
  }
  if (draw_vgrid_ && set_.VGridCap) PaintCaptions(x0, x1, h, dst, stride);
  if (draw_labels_)
    for (int k = 0; k < 4; ++k)
      DrawText(dst, stride, x0, x1, h, 1, kLabelTop + kRowPitch * k, kLabels[k], kIdxBlack, kIdxWhite);
  // A two-pixel marker covers its column and the one to its left, as a
  // two-pixel pen centred on the line does; B is drawn over A.
  const uint8_t marker_index[2] = {kIdxRed, kIdxLime};
  for (int m = 0; m < 2; ++m) {
    if (!draw_marker_[m]) continue;
    for (int64_t x = marker_x_[m] - 1; x <= marker_x_[m]; ++x) {
      if (x < x0 || x >= x1) continue;
      uint8_t* p = dst + (x - x0);
      for (int32_t y = 0; y < h; ++y) p[y * stride] = marker_index[m];
    }
  }
}

template <class F>
void TDiagramRenderer::ForEachInterval(int64_t x0, int64_t x1, F&& f) const {
  if (n_ < 2) return;
  auto clipped = [&](int64_t a, int64_t b, uint8_t v) {
    a = std::max(a, x0);
    b = std::min(b, x1);
    if (a < b) f(a, b, v);
  };
  const size_t last = n_ - 2;  // the last record only closes the last interval
  if (!ordered_) {
    for (size_t i = 0; i <= last; ++i) {
      const int64_t c0 = Column(i), c1 = Column(i + 1);
      clipped(std::min(c0, c1), std::max(c0, c1), StateByte(i));
    }
    return;
  }
  // Columns never decrease with i: start at the last record at or left of
  // x0, and skip runs of records that share a column (their intervals are
  // empty), so the work is bounded by the records and columns in range.
  size_t i = 0;
  if (Column(0) <= x0) {
    size_t lo = 0, hi = last;
    while (lo < hi) {
      const size_t mid = lo + (hi - lo + 1) / 2;
      if (Column(mid) <= x0) lo = mid;
      else hi = mid - 1;
    }
    i = lo;
  }
  int64_t ci = Column(i);
  while (i <= last && ci < x1) {
    int64_t cn = Column(i + 1);
    if (cn == ci) {
      // Gallop to the last record j with column ci, then bisect.
      size_t known = i + 1, step = 1;
      while (known + step <= n_ - 1 && Column(known + step) == ci) {
        known += step;
        step *= 2;
      }
      size_t lo = known, hi = std::min(known + step, n_) - 1;
      while (lo < hi) {
        const size_t mid = lo + (hi - lo + 1) / 2;
        if (Column(mid) == ci) lo = mid;
        else hi = mid - 1;
      }
      i = lo;
      if (i > last) break;
      cn = Column(i + 1);
    }
    clipped(ci, cn, StateByte(i));
    ++i;
    ci = cn;
  }
}

void TDiagramRenderer::FillRows(int64_t x0, int64_t x1, uint8_t* const fills[4]) const {
  ForEachInterval(x0, x1, [&](int64_t a, int64_t b, uint8_t v) {
    for (int k = 0; k < 4; ++k) {
      if (!fills[k]) continue;
      const uint8_t bit = uint8_t(0x10 << k);
      if (bool(v & bit) != set_.Inv[k]) std::memset(fills[k] + (a - x0), row_index_[k], size_t(b - a));
    }
  });
}

std::vector<TDiagramRenderer::TStretch> TDiagramRenderer::HighStretches(int k) const {
  std::vector<TStretch> runs;
  if (!draw_rows_ || !set_.Enabled[k]) return runs;
  const uint8_t bit = uint8_t(0x10 << k);
  ForEachInterval(0, width_, [&](int64_t a, int64_t b, uint8_t v) {
    if (bool(v & bit) != set_.Inv[k]) runs.push_back({a, b});
  });
  if (!ordered_) std::sort(runs.begin(), runs.end(), [](const TStretch& l, const TStretch& r) { return l.A < r.A; });
  // Intervals that touch or overlap become one stretch.
  size_t kept = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    if (kept > 0 && runs[i].A <= runs[kept - 1].B) runs[kept - 1].B = std::max(runs[kept - 1].B, runs[i].B);
    else runs[kept++] = runs[i];
  }
  runs.resize(kept);
  return runs;
}

void TDiagramRenderer::PaintCaptions(int64_t x0, int64_t x1, int32_t h, uint8_t* dst, ptrdiff_t stride) const {
  // Lines and captions are drawn in the order of r, so that a line crosses
  // the caption before it and a caption covers the ones before it. The
  // rows below the caption band already hold the lines.
  const int32_t band = std::min(h, kTextHeight);
  auto vline = [&](int64_t x) {
    if (x < x0 || x >= x1) return;
    for (int32_t y = 0; y < band; ++y) dst[y * stride + (x - x0)] = kIdxBlue;
  };
  auto captioned = [&](int64_t r) { return !set_.VGridEven || r % 2 == 0; };
  const int64_t maxw = MaxCaptionWidth();
  if (grid_p_ != 0) {
    const TLineRange lr = LinesIn(x0 - maxw, x1);
    // Where the next caption reaches at least as far right, it paints over
    // everything of this one from its own line on: draw only up to there.
    std::string text, next;
    int32_t text_w = 0, next_w = 0;
    int64_t text_r = -1;
    for (int64_t r = lr.First; r <= lr.Last; ++r) {
      const int64_t xr = r * grid_p_;
      vline(xr);
      if (!captioned(r)) continue;
      if (text_r != r) {
        text = Caption(r);
        text_w = TextWidth(text);
      }
      int64_t clip = x1;
      const int64_t rn = r + (set_.VGridEven ? 2 : 1);
      if (rn <= lr.Last) {
        next = Caption(rn);
        next_w = TextWidth(next);
        const int64_t xn = rn * grid_p_;
        if (xn + next_w >= xr + text_w) clip = std::min(x1, xn);
      }
      DrawText(dst, stride, x0, clip, h, xr, 0, text, kIdxBlack, kIdxWhite, text_w);
      text.swap(next);
      text_w = next_w;
      text_r = rn <= lr.Last ? rn : -1;
    }
    return;
  }
  if (grid_n_ < 0 || x0 >= maxw) return;
  bool line_after = false;
  for (const TCaption& c : CaptionsAtZero(line_after)) {
    vline(0);
    DrawText(dst, stride, x0, x1, h, 0, 0, c.Text, kIdxBlack, kIdxWhite, c.Width);
  }
  if (line_after) vline(0);
}

std::vector<TDiagramRenderer::TCaption> TDiagramRenderer::CaptionsAtZero(bool& line_after) const {
  // Pitch 0: all N + 1 lines and captions fall on x = 0, up to 10^9 of
  // them. Every caption box starts at 0, so a caption is hidden unless it is
  // wider than every caption written after it. Walking back from the last,
  // keep only those. The walk stops after 1000 captions: a caption's width
  // depends on its digits before the point (never more for smaller r) and
  // its fraction digits (set by r*G mod 1000, which repeats within 1000
  // consecutive captions), so any earlier caption is no wider than one of
  // the 1000 later ones and is covered by it. (Beyond 10^15 ms the numbers
  // take the exponent form and the bound is only a bound on the work.)
  const int64_t step = set_.VGridEven ? 2 : 1;
  const int64_t last = set_.VGridEven ? grid_n_ - grid_n_ % 2 : grid_n_;
  std::vector<TCaption> kept;
  int32_t covered = 0;
  for (int64_t r = last, seen = 0; r >= 0 && seen < 1000; r -= step, ++seen) {
    std::string text = Caption(r);
    const int32_t tw = TextWidth(text);
    if (tw > covered) {
      covered = tw;
      kept.push_back({r, std::move(text), tw});
    }
  }
  std::reverse(kept.begin(), kept.end());
  line_after = last < grid_n_ || kept.empty();  // a line written after the last caption
  return kept;
}

void TDiagramRenderer::Describe(int32_t h, IDiagramShapes& out) const {
  if (h <= 0 || empty_ || width_ <= 0 || trace_.size() != n_) return;
  const int64_t w = width_;
  out.Box(0, w, 0, h, kIdxWhite);
  if (draw_vgrid_) {
    // Each line is drawn right after the caption before it, as Paint redraws
    // its part in the caption band; below the band nothing but the boxes and
    // lines drawn later covers a line.
    const bool captions = set_.VGridCap;
    auto line = [&](int64_t x) {
      if (x >= 0 && x < w) out.VLine(x, 0, h, kIdxBlue);
    };
    if (grid_p_ == 0) {
      if (grid_n_ >= 0) {
        bool line_after = !captions;
        const std::vector<TCaption> kept = captions ? CaptionsAtZero(line_after) : std::vector<TCaption>{};
        if (!line_after) line(0);
        for (const TCaption& c : kept) out.Text(0, 0, c.Width, c.Text, kIdxBlack, kIdxWhite);
        if (line_after) line(0);
      }
    } else {
      const TLineRange lr = LinesIn(captions ? -MaxCaptionWidth() : 0, w);
      for (int64_t r = lr.First; r <= lr.Last; ++r) {
        const int64_t xr = r * grid_p_;
        line(xr);
        if (captions && (!set_.VGridEven || r % 2 == 0)) {
          const std::string text = Caption(r);
          out.Text(xr, 0, TextWidth(text), text, kIdxBlack, kIdxWhite);
        }
      }
    }
  }
  if (draw_hlines_)
    for (int32_t y : kGridY)
      if (y < h) out.HLine(y, 0, w, kIdxBlue);
  for (int k = 0; k < 4; ++k) {
    const int32_t top = kRowTop + kRowPitch * k;
    if (top >= h) break;
    for (const TStretch& s : HighStretches(k)) out.Box(s.A, s.B, top, std::min(h, top + kRowHeight), row_index_[k]);
  }
  if (draw_labels_)
    for (int k = 0; k < 4; ++k) out.Text(1, kLabelTop + kRowPitch * k, TextWidth(kLabels[k]), kLabels[k], kIdxBlack, kIdxWhite);
  const uint8_t marker_index[2] = {kIdxRed, kIdxLime};
  for (int m = 0; m < 2; ++m) {
    const int64_t a = std::max<int64_t>(marker_x_[m] - 1, 0), b = std::min(marker_x_[m] + 1, w);
    if (draw_marker_[m] && a < b) out.Box(a, b, 0, h, marker_index[m]);
  }
}

TBitmap8 RenderBitmap(const TTrace& trace, const TDiagramSettings& settings, int32_t h, const TTraceFacts* facts,
                      const std::function<void(int64_t width, int32_t height)>& check_size) {
  TDiagramRenderer r(trace, settings, facts);
  if (r.Failure()) std::rethrow_exception(r.Failure());
  TBitmap8 bmp;
  bmp.Palette = DiagramPalette();
  if (trace.empty()) return bmp;
  const int64_t w = r.Width();
  h = std::max(h, 0);
  const auto size_text = [&] { return std::to_string(w) + " x " + std::to_string(h); };
  if (check_size && w > 0 && h > 0) check_size(w, h);
  if (w > kMaxBitmapSide || (w > 0 && h > 0 && w * int64_t(h) > kMaxBitmapPixels))
    throw EOutOfResources(Tr("Слишком большое изображение: %1 точек", size_text()));
  try {
    bmp.Pixels.resize(size_t(w) * size_t(h));
  } catch (const std::bad_alloc&) {
    throw EOutOfResources(Tr("Недостаточно памяти для изображения %1 точек", size_text()));
  }
  bmp.Width = int32_t(w);
  bmp.Height = h;
  r.Paint(0, int32_t(w), h, bmp.Pixels.data(), w);
  return bmp;
}

}  // namespace kestrova
