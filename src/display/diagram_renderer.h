#pragma once
// The timing diagram: white background, optional blue grid with time
// captions, one row of boxes per line (CTS, DSR, RI, DCD), row labels and the
// two marker lines, painted as 8-bit indices into DiagramPalette().
//
// The diagram is W columns wide (W = Round(T_end * s), possibly far beyond
// what a bitmap can hold) and as high as the caller's view. Any column range
// can be painted on its own and gives exactly the pixels the full diagram has
// there, at a cost that grows with the range, not with the trace: the view
// paints what is visible, RenderBitmap paints [0, W) for saving.
//
// Use from the window:
//   TDiagramRenderer r(FTrace, settings);   // scale errors throw here
//   view width := r.Width();  paint visible columns with r.Paint(...);
//   if (r.Failure()) std::rethrow_exception(r.Failure());  // e.g. grid 0
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "acquisition/trace.h"
#include "display/bitmap8.h"
#include "platform/numeric.h"

namespace kestrova {

// What the window's controls say, read afresh for every redraw.
struct TDiagramSettings {
  // Raw values of the three spin edits as their text reads; 0 or negative
  // while the user types.
  Extended PixPmsSpin = 1;
  Extended PixPmsDiv = 1;
  Extended VGridSp = 10;
  bool ShowGrid = false;
  bool VGridCap = false;
  bool VGridEven = false;
  bool GridInMCS = true;  // captions in µs, otherwise in ms
  // Rows in the order CTS, DSR, RI, DCD.
  std::array<bool, 4> Enabled{};
  std::array<bool, 4> Inv{};
  std::array<TColor, 4> Colors{};
  int32_t MarkerA = 0;  // TrackBar1.Position, µs
  int32_t MarkerB = 0;  // TrackBar2.Position, µs
};

// Row geometry: row k fills kRowTop + kRowPitch*k <= y < that + kRowHeight.
constexpr int32_t kRowTop = 15, kRowHeight = 40, kRowPitch = 55;
constexpr int32_t kLabelTop = 35;  // label k at (1, kLabelTop + kRowPitch*k)

// A bitmap that cannot be had; the message is the one the user sees.
struct EOutOfResources : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What painting a part of the diagram needs to know of the whole trace.
// Working it out reads every record, so the window does it once per trace,
// not once per redraw.
struct TTraceFacts {
  size_t Size = 0;         // the length of the trace these facts are of
  bool Ordered = true;     // times never decrease with the record index
  bool Unroundable = false; // a NaN time, or a drawn state beyond rounding
  double Lo = 0, Hi = 0;   // smallest and largest time
};
TTraceFacts ExamineTrace(const TTrace& trace);
// For a trace still growing: adds records f.Size to n - 1 to the facts f
// (of records 0 to f.Size - 1), every state counted as drawn, so that each
// redraw examines only what came since the last.
void ExtendFacts(TTraceFacts& f, const TTrace& trace, size_t n);

// A trace under construction as it stands: its first Records records
// (Records >= 1), the last of them lasting until EndTime, where the closing
// record will come.
struct TTracePrefix {
  size_t Records = 0;
  double EndTime = 0;
};

// The diagram as shapes in painting order, for a picture drawn as vectors
// rather than pixels. Every shape covers whole pixels; painted in order,
// over nothing, they give the pixels Paint gives, except the glyphs inside
// the text boxes, which are the vector picture's own to draw.
class IDiagramShapes {
 public:
  virtual ~IDiagramShapes() = default;
  // Columns x0 <= x < x1 of rows y0 <= y < y1 (background, row stretches,
  // markers).
  virtual void Box(int64_t x0, int64_t x1, int32_t y0, int32_t y1, uint8_t index) = 0;
  // A vertical grid line: column x of rows y0 <= y < y1.
  virtual void VLine(int64_t x, int32_t y0, int32_t y1, uint8_t index) = 0;
  // A horizontal grid line: row y of columns x0 <= x < x1.
  virtual void HLine(int32_t y, int64_t x0, int64_t x1, uint8_t index) = 0;
  // A text in `fg` on its opaque box of `bg`: columns x <= . < x + width,
  // rows y <= . < y + kTextHeight, the capitals standing on row y + 9.
  virtual void Text(int64_t x, int32_t y, int32_t width, std::string_view utf8, uint8_t fg, uint8_t bg) = 0;
};

class TDiagramRenderer {
 public:
  // Computes the scale, the width and the grid. Throws EZeroDivide /
  // EInvalidOp / EOverflow for a scale that cannot be formed and EInvalidOp
  // for a width that cannot (nothing is drawn then). Errors further on (a
  // grid spacing of 0, a trace time without a column) do not throw here:
  // they are kept in Failure() and Paint draws what precedes them.
  // The trace must stay unchanged while the renderer is used. `facts`, when
  // given, must be ExamineTrace of the trace as it is now; without them the
  // renderer examines the trace itself.
  // With a prefix the renderer draws that much of a trace that another
  // thread may be appending to; `facts` are then ExtendFacts of those
  // records.
  TDiagramRenderer(const TTrace& trace, const TDiagramSettings& settings, const TTraceFacts* facts = nullptr,
                   const TTracePrefix* prefix = nullptr);

  float Scale() const { return scale_; }
  const TDiagramSettings& Settings() const { return set_; }
  // Width W of the diagram; 0 when there is nothing to draw (empty trace or
  // W <= 0).
  int64_t Width() const { return width_ > 0 && !empty_ ? width_ : 0; }
  // The error that stops the drawing part-way, or null. EDivByZero for a
  // shown grid with spacing 0 (background and horizontal grid lines are
  // drawn); EInvalidOp when a value cannot be rounded.
  std::exception_ptr Failure() const { return failure_; }

  // Paints the columns x0 <= x < x0 + w and rows 0 <= y < h of the diagram
  // of height h: pixel (x, y) goes to dst[y * stride + (x - x0)]. Columns
  // outside [0, Width()) are not touched. Never throws; a trace whose length
  // has changed since construction paints nothing.
  void Paint(int64_t x0, int32_t w, int32_t h, uint8_t* dst, ptrdiff_t stride) const;

  // The whole diagram of height h, columns [0, Width()), as shapes: one box
  // per stretch a row shows, one line per grid line, one text per caption
  // and label. Shapes may reach beyond the diagram, which clips them. Never
  // throws but what `out` throws; paints nothing where Paint would not.
  void Describe(int32_t h, IDiagramShapes& out) const;

 private:
  struct TLineRange {
    int64_t First, Last;  // grid lines r with First <= r <= Last; empty if First > Last
  };
  void PaintTile(int64_t x0, int32_t w, int32_t h, uint8_t* dst, ptrdiff_t stride, uint8_t* scratch) const;
  struct TStretch {
    int64_t A, B;  // columns A <= x < B
  };
  struct TCaption {
    int64_t R;
    std::string Text;
    int32_t Width;
  };
  void FillRows(int64_t x0, int64_t x1, uint8_t* const fills[4]) const;
  // Calls f(a, b, state) for each interval between records that covers
  // columns a <= x < b within [x0, x1).
  template <class F>
  void ForEachInterval(int64_t x0, int64_t x1, F&& f) const;
  // The columns where row k shows its colour, as sorted stretches that
  // neither touch nor overlap.
  std::vector<TStretch> HighStretches(int k) const;
  // The captions still visible when the grid pitch is 0, in drawing order;
  // line_after tells whether a line is drawn over them at the end.
  std::vector<TCaption> CaptionsAtZero(bool& line_after) const;
  void PaintCaptions(int64_t x0, int64_t x1, int32_t h, uint8_t* dst, ptrdiff_t stride) const;
  TLineRange LinesIn(int64_t a, int64_t b) const;  // lines with a <= x_r < b
  int64_t Column(size_t i) const;
  double TimeOf(size_t i) const { return i < stored_ ? trace_[i].Time : end_time_; }
  uint8_t StateByte(size_t i) const;
  std::string Caption(int64_t r) const;

  const TTrace& trace_;
  TDiagramSettings set_;
  float scale_ = 0;
  size_t n_ = 0;
  // Records read from the trace: n_, or one less when the last is a
  // prefix's end at end_time_.
  size_t stored_ = 0;
  bool prefix_ = false;
  double end_time_ = 0;
  bool empty_ = true;
  int64_t width_ = 0;
  bool ordered_ = false;  // columns never decrease with the record index
  // How far the drawing gets before a failure.
  bool draw_hlines_ = false, draw_vgrid_ = false, draw_rows_ = false, draw_labels_ = false;
  bool draw_marker_[2] = {};
  int64_t marker_x_[2] = {};
  int64_t grid_g_ = 0, grid_n_ = -1, grid_p_ = 0;
  uint8_t row_index_[4] = {};
  std::exception_ptr failure_;
};

// The largest bitmap the program draws: a side of 2^31 - 1, 2^31 pixels.
constexpr int32_t kMaxBitmapSide = INT32_MAX;
constexpr int64_t kMaxBitmapPixels = int64_t{1} << 31;

// The whole diagram as a bitmap of width Width() and height h, with the
// diagram palette. Throws what the renderer throws, its Failure(), and
// EOutOfResources when the bitmap is too large (beyond the limits above)
// or its memory cannot be had. `check_size`, when given, sees the size
// before anything is allocated or drawn, and may throw.
TBitmap8 RenderBitmap(const TTrace& trace, const TDiagramSettings& settings, int32_t h,
                      const TTraceFacts* facts = nullptr,
                      const std::function<void(int64_t width, int32_t height)>& check_size = {});

}  // namespace kestrova
