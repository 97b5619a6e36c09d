#pragma once
// Measurements of a trace: the figures of a span between two times (the
// markers A and B, or --from/--to of the command line) for each line, and
// the pulse under a time on one line. One definition for the window and the
// command line; both read an edge index of the trace (acquisition/
// edge_index.h), so a span costs the edges inside it and the pulse under the
// pointer a few binary searches.
//
// Times are µs from the capture's start. Levels are the recorded ones (MSR
// bit set = 1), whatever the display's inversion. A span is clipped to
// [0, end of trace]; its ends may be given in either order.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "acquisition/edge_index.h"

namespace kestrova {

struct TLineFigures {
  int64_t Rising = 0, Falling = 0;  // edges at a <= t <= b
  double HighUs = 0, LowUs = 0;     // time at 1 / at 0 within [a, b]
  std::optional<double> Duty;       // HighUs / (b - a); none when b = a
  // Rising edges r1 < ... < rk in [a, b], k >= 2: (rk - r1) / (k - 1), and
  // 10^6 / that (none too when the period is 0).
  std::optional<double> PeriodUs, FrequencyHz;
  // High pulses: a rising edge r and the falling edge after it, a <= r and
  // f <= b; low pulses likewise from a falling edge. Min, max and mean of
  // their widths exist when the count is not 0.
  int64_t HighPulses = 0;
  std::optional<double> HighMinUs, HighMaxUs, HighMeanUs;
  int64_t LowPulses = 0;
  std::optional<double> LowMinUs, LowMaxUs, LowMeanUs;
};

struct TSpanFigures {
  double FromUs = 0, ToUs = 0;  // the span's ends after ordering and clipping
  double SpanUs = 0;            // ToUs - FromUs
  std::optional<double> SpanHz; // 10^6 / SpanUs; none when 0
  std::array<TLineFigures, kLineCount> Lines;  // CTS, DSR, RI, DCD
};

// The figures of the span between t1 and t2 (either order; NaN reads as 0).
TSpanFigures MeasureSpan(const TEdgeIndex& index, double t1, double t2);

// 10^6 / |span| for a span in µs; none when it is 0.
std::optional<double> SpanFrequencyHz(double span_us);

// What lies under time t on line k: its level, the pulse around it (from the
// edge at or before t to the edge after it) and the cycle that pulse starts
// (from that edge to the next edge of the same direction).
struct TPulseAt {
  double TimeUs = 0;
  bool Level = false;
  std::optional<double> StartUs, EndUs;  // the pulse's edges, where they exist
  std::optional<double> WidthUs;         // EndUs - StartUs, when both exist
  std::optional<double> PeriodUs;        // the cycle's length
  std::optional<double> Duty;            // its time at 1 / PeriodUs
};

// Nullopt for a trace without levels or a t outside [0, end of trace].
std::optional<TPulseAt> PulseAt(const TEdgeIndex& index, int k, double t);

// Markers stand on whole microseconds: an edge puts a marker on its time
// rounded to the nearest integer (halves to even).
// The marker position of the edge of line k nearest to t; nullopt when the
// line has no edge.
std::optional<int64_t> NearestEdgeMarker(const TEdgeIndex& index, int k, double t);
// The marker position of the first edge of the lines in `lines` (bit k for
// line k) that puts a marker after pos (forward) or before it; nullopt when
// there is none.
std::optional<int64_t> StepEdgeMarker(const TEdgeIndex& index, unsigned lines, int64_t pos, bool forward);

// Texts of the figures as the window and the command line's table write
// them, in the general float format with the locale's separator:
// a duration in µs (" мкс") or ms (" мс") to the nanosecond; a frequency in
// Гц below 10^3 Hz, кГц below 10^6 Hz, else МГц, to 6 significant digits; a
// duty as a percentage to 0.01 %.
std::string DurationText(double us, bool mcs);
std::string FrequencyText(double hz);
std::string DutyText(double duty);

// The span's figures as rows of a table, one cell per line (CTS..DCD), as
// the window's readout and the command line's table show them: counts as
// integers, times in µs or ms as `mcs` says, "—" where a figure does not
// exist.
struct TFigureRow {
  const char* Label;
  std::array<std::string, kLineCount> Cells;
};
std::vector<TFigureRow> FigureRows(const TSpanFigures& s, bool mcs);
inline constexpr const char* kNoFigure = "—";

}  // namespace kestrova
