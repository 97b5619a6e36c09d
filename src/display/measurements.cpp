/*
 * Turns the edge index of a trace into figures for a span or for one moment, and those figures
 * into text. MeasureSpan orders and clips the two times, then runs MeasureLine once per line;
 * FigureRows lays the result out as table rows through the text functions below it. PulseAt and
 * the two marker functions query the index directly. Nothing is stored between calls. Levels are
 * not looked up edge by edge: edges alternate, so the parity of an edge's index together with the
 * line's initial level gives its direction.
 */
#include "display/measurements.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/i18n.h"
#include "platform/numeric.h"

namespace kestrova {

namespace {

// Number of j in [first, last) with j % 2 == parity.
size_t CountParity(size_t first, size_t last, size_t parity) {
  // An empty range must leave here, since the subtraction below is unsigned. Otherwise, for first
  // = 3, last = 8, parity = 0, start becomes 4 and (8 - 4 + 1) / 2 = 2 counts edges 4 and 6.
  if (last <= first) return 0;
  const size_t start = (first % 2 == parity) ? first : first + 1;
  return start < last ? (last - start + 1) / 2 : 0;
}

// Min and Max start at opposite infinities so the first width replaces both. To returns before
// copying them when nothing was added, so the infinities never reach the figures and the optionals
// stay empty.
struct TWidths {
  int64_t Count = 0;
  double Sum = 0;
  double Min = std::numeric_limits<double>::infinity();
  double Max = -std::numeric_limits<double>::infinity();
  void Add(double w) {
    ++Count;
    Sum += w;
    Min = std::min(Min, w);
    Max = std::max(Max, w);
  }
  void To(int64_t& count, std::optional<double>& min, std::optional<double>& max, std::optional<double>& mean) const {
    count = Count;
    if (Count == 0) return;
    min = Min;
    max = Max;
    mean = Sum / double(Count);
  }
};

// Walks the edges of [a, b] once and splits the time by level. With a = 0, b = 10, a low start and
// edges at 2, 5 and 9, the low time is 2 + 4 = 6 and the high time 3 + 1 = 4, so Duty is 0.4. Only
// the high pulse 2..5 and the low pulse 5..9 are counted, because the outer pieces are cut by the
// span. The rising edges at 2 and 9 give a period of 7.
TLineFigures MeasureLine(const TEdgeIndex& idx, int k, double a, double b) {
  TLineFigures f;
  if (!idx.HasLevels()) return f;
  const std::vector<double>& e = idx.Edges(k);
  const auto [first, last] = idx.EdgesIn(k, a, b);
  // Edge j rises when its index has this parity.
  const size_t rising_parity = idx.InitialLevel(k) ? 1 : 0;
  f.Rising = int64_t(CountParity(first, last, rising_parity));
  f.Falling = int64_t(last - first) - f.Rising;

  // pulses[1] are the high ones (between a rising edge and the next), and
  // the time at each level within [a, b] is its pulses plus the pieces
  // before the first edge and after the last.
  TWidths pulses[2];
  double at_level[2] = {0, 0};
  const bool before = idx.InitialLevel(k) != ((first & 1) != 0);  // level from a to the first edge
  if (first == last) {
    at_level[before] = b - a;
  } else {
    at_level[before] += e[first] - a;
    // Levels alternate, so pairs of intervals need no test of the level.
    bool level = !before;
    size_t j = first + 1;
    for (; j + 1 < last; j += 2) {
      pulses[level].Add(e[j] - e[j - 1]);
      pulses[!level].Add(e[j + 1] - e[j]);
    }
    // An odd number of intervals leaves one over. The flip after it makes level the one that
    // follows the last edge, which the tail up to b needs.
    if (j < last) {
      pulses[level].Add(e[j] - e[j - 1]);
      level = !level;
    }
    at_level[level] += b - e[last - 1];
    at_level[0] += pulses[0].Sum;
    at_level[1] += pulses[1].Sum;
  }
  f.HighUs = at_level[1];
  f.LowUs = at_level[0];
  if (b > a) f.Duty = f.HighUs / (b - a);

  if (f.Rising >= 2) {
    // Two rising edges imply a falling one between them, so last - 2 cannot drop below first. The
    // inner periods cancel out in the sum, so the outermost rising edges are enough for the mean.
    const size_t r1 = first % 2 == rising_parity ? first : first + 1;
    const size_t rk = (last - 1) % 2 == rising_parity ? last - 1 : last - 2;
    f.PeriodUs = (e[rk] - e[r1]) / double(f.Rising - 1);
    if (*f.PeriodUs > 0) f.FrequencyHz = 1e6 / *f.PeriodUs;
  }
  pulses[1].To(f.HighPulses, f.HighMinUs, f.HighMaxUs, f.HighMeanUs);
  pulses[0].To(f.LowPulses, f.LowMinUs, f.LowMaxUs, f.LowMeanUs);
  return f;
}

// v rounded to `digits` significant decimal digits.
double RoundSignificant(double v, int digits) {
  if (!std::isfinite(v) || v == 0) return v;
  char buf[64];
  // The precision counts digits after the point, hence digits - 1. With 6 digits, 1234567 is
  // written as 1.23457e+06 and read back as 1234570.
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, digits - 1);
  double out = v;
  std::from_chars(buf, r.ptr, out, std::chars_format::scientific);
  return out;
}

}  // namespace

std::optional<double> SpanFrequencyHz(double span_us) {
  if (span_us == 0 || std::isnan(span_us)) return std::nullopt;
  return 1e6 / std::fabs(span_us);
}

TSpanFigures MeasureSpan(const TEdgeIndex& idx, double t1, double t2) {
  // NaN has to go first, because min, max and clamp compare, and comparisons with NaN are false.
  if (std::isnan(t1)) t1 = 0;
  if (std::isnan(t2)) t2 = 0;
  // std::clamp requires its lower bound not to exceed the upper one, so a negative end time is
  // raised to 0.
  const double end = std::max(idx.EndTime(), 0.0);
  TSpanFigures s;
  s.FromUs = std::clamp(std::min(t1, t2), 0.0, end);
  s.ToUs = std::clamp(std::max(t1, t2), 0.0, end);
  s.SpanUs = s.ToUs - s.FromUs;
  s.SpanHz = SpanFrequencyHz(s.SpanUs);
  for (int k = 0; k < kLineCount; ++k) s.Lines[k] = MeasureLine(idx, k, s.FromUs, s.ToUs);
  return s;
}

std::optional<TPulseAt> PulseAt(const TEdgeIndex& idx, int k, double t) {
  // Written as a negated range test so that a NaN time is rejected too.
  if (!idx.HasLevels() || !(t >= 0 && t <= idx.EndTime())) return std::nullopt;
  const std::vector<double>& e = idx.Edges(k);
  // An edge exactly at t counts as passed, so t belongs to the pulse that starts there. For edges
  // 10, 14, 30 and t = 12, j is 1: the width is 4, the period 30 - 10 = 20 and, if the level is
  // high, the duty 0.2. At t = 20, j is 2 and no third edge closes the cycle, so period and duty
  // stay empty.
  const size_t j = idx.FirstAfter(k, t);  // edges [0, j) lie at or before t
  TPulseAt p;
  p.TimeUs = t;
  p.Level = idx.InitialLevel(k) != ((j & 1) != 0);
  if (j > 0) p.StartUs = e[j - 1];
  if (j < e.size()) p.EndUs = e[j];
  if (p.StartUs && p.EndUs) p.WidthUs = *p.EndUs - *p.StartUs;
  if (j > 0 && j + 1 < e.size()) {
    p.PeriodUs = e[j + 1] - e[j - 1];
    const double high = p.Level ? e[j] - e[j - 1] : e[j + 1] - e[j];
    if (*p.PeriodUs > 0) p.Duty = high / *p.PeriodUs;
  }
  return p;
}

namespace {
std::optional<int64_t> MarkerOf(const std::optional<double>& t) {
  // The bound lies below 2^63, so the rounded value fits int64_t; the negated test also turns NaN
  // away.
  if (!t || !(std::fabs(*t) < 9e18)) return std::nullopt;
  return RoundHalfEven(*t);
}
}  // namespace

std::optional<int64_t> NearestEdgeMarker(const TEdgeIndex& idx, int k, double t) {
  return MarkerOf(idx.NearestEdge(k, t));
}

std::optional<int64_t> StepEdgeMarker(const TEdgeIndex& idx, unsigned lines, int64_t pos, bool forward) {
  // Rounding never decreases, so the edges that put a marker beyond pos are
  // those beyond pos +- 0.5, and the edges on that half too when it rounds
  // away from pos.
  const double half = forward ? double(pos) + 0.5 : double(pos) - 0.5;
  // Halves go to even, so this depends on pos. Forward from 5, an edge at 5.5 rounds to 6 and
  // counts; forward from 4, an edge at 4.5 rounds back to 4 and must be skipped, or the marker
  // would not move.
  const bool half_beyond = forward ? RoundHalfEven(half) > pos : RoundHalfEven(half) < pos;
  std::optional<int64_t> best;
  for (int k = 0; k < kLineCount; ++k) {
    if (!(lines & (1u << k))) continue;
    const std::vector<double>& e = idx.Edges(k);
    std::optional<double> t;
    if (forward) {
      const size_t j = half_beyond ? idx.FirstAtOrAfter(k, half) : idx.FirstAfter(k, half);
      if (j < e.size()) t = e[j];
    } else {
      const size_t j = half_beyond ? idx.FirstAfter(k, half) : idx.FirstAtOrAfter(k, half);
      if (j > 0) t = e[j - 1];
    }
    const std::optional<int64_t> m = MarkerOf(t);
    // Each line offers its nearest candidate; the one closest to pos wins, the smallest going
    // forward and the largest going back.
    if (m && (!best || (forward ? *m < *best : *m > *best))) best = m;
  }
  return best;
}

std::string DurationText(double us, bool mcs) {
  // Rounding to whole nanoseconds before choosing the unit keeps both texts in agreement:
  // 1234.5678 becomes 1234568 ns, shown as 1234.568 or 1.234568.
  const Extended ns = std::nearbyint(Extended(us) * 1000);
  return mcs ? FloatToStr(ns / 1000) + " " + Tr("мкс") : FloatToStr(ns / 1000000) + " " + Tr("мс");
}

std::string FrequencyText(double hz) {
  // The unit is picked from the rounded value, so 999999.7 Hz becomes 1000000 and reads as 1 МГц,
  // not 1000 кГц.
  const double v = RoundSignificant(hz, 6);
  if (std::fabs(v) < 1e3) return FloatToStr(v) + " " + Tr("Гц");
  if (std::fabs(v) < 1e6) return FloatToStr(Extended(v) / 1e3) + " " + Tr("кГц");
  return FloatToStr(Extended(v) / 1e6) + " " + Tr("МГц");
}

std::string DutyText(double duty) { return FloatToStr(std::nearbyint(Extended(duty) * 10000) / 100) + " %"; }

std::vector<TFigureRow> FigureRows(const TSpanFigures& s, bool mcs) {
  std::vector<TFigureRow> rows;
  // The row keeps the label's pointer, not a copy, so the label text must outlive the rows.
  const auto add = [&rows, &s](const char* label, const auto& cell) {
    TFigureRow row{label, {}};
    for (int k = 0; k < kLineCount; ++k) row.Cells[k] = cell(s.Lines[k]);
    rows.push_back(std::move(row));
  };
  const auto opt = [](const std::optional<double>& v, std::string (*text)(double)) {
    return v ? text(*v) : std::string(kNoFigure);
  };
  // Also accepts a plain double, which converts to a filled optional. HighUs and LowUs therefore
  // print as 0 on a trace without levels, where the optional figures show the dash.
  const auto dur = [mcs](const std::optional<double>& us) { return us ? DurationText(*us, mcs) : std::string(kNoFigure); };
  add(Tr("Фронты (0→1)"), [](const TLineFigures& f) { return std::to_string(f.Rising); });
  add(Tr("Спады (1→0)"), [](const TLineFigures& f) { return std::to_string(f.Falling); });
  add(Tr("Время в 1"), [&](const TLineFigures& f) { return dur(f.HighUs); });
  add(Tr("Время в 0"), [&](const TLineFigures& f) { return dur(f.LowUs); });
  add(Tr("Заполнение"), [&](const TLineFigures& f) { return opt(f.Duty, DutyText); });
  add(Tr("Период"), [&](const TLineFigures& f) { return dur(f.PeriodUs); });
  add(Tr("Частота"), [&](const TLineFigures& f) { return opt(f.FrequencyHz, FrequencyText); });
  add(Tr("Импульсы 1"), [](const TLineFigures& f) { return std::to_string(f.HighPulses); });
  add(Tr("Импульс 1, мин."), [&](const TLineFigures& f) { return dur(f.HighMinUs); });
  add(Tr("Импульс 1, макс."), [&](const TLineFigures& f) { return dur(f.HighMaxUs); });
  add(Tr("Импульс 1, средн."), [&](const TLineFigures& f) { return dur(f.HighMeanUs); });
  add(Tr("Импульсы 0"), [](const TLineFigures& f) { return std::to_string(f.LowPulses); });
  add(Tr("Импульс 0, мин."), [&](const TLineFigures& f) { return dur(f.LowMinUs); });
  add(Tr("Импульс 0, макс."), [&](const TLineFigures& f) { return dur(f.LowMaxUs); });
  add(Tr("Импульс 0, средн."), [&](const TLineFigures& f) { return dur(f.LowMeanUs); });
  return rows;
}

}  // namespace kestrova
