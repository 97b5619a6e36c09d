/*
 * Checks the figures measured between two markers, the pulse found under a time, the edges that
 * markers jump to and the texts that show durations, frequencies and duty. The trace tests build a
 * TEdgeIndex from a short hand-written trace and compare its answers with values worked out by
 * hand. An empty optional stands for a figure that cannot be formed from the edges in reach, which
 * is different from zero. The text test needs no trace but changes the process-wide decimal
 * separator while it runs.
 */
#include "display/measurements.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/numeric.h"

namespace kestrova {
namespace {

using std::nullopt;
using Opt = std::optional<double>;

// CTS up at 10, 30, 50 and down at 20, 40 (each edge with its change bit and
// a record one pass later without it); still up when the trace closes at 60
// with State 0. DSR is high from record 0 and falls at 25. RI and DCD stay 0.
const TTrace& Square() {
  // In the states 0x10 is the CTS level and 0x20 the DSR level, with 0x01 and 0x02 as their change
  // bits. The records at 11, 21 and 51 only drop the change bit, so they must not count as edges.
  static const TTrace t = TTrace({{0, 0x20},
                                     {10, 0x31},
                                     {11, 0x30},
                                     {20, 0x21},
                                     {21, 0x20},
                                     {25, 0x02},
                                     {30, 0x11},
                                     {40, 0x01},
                                     {50, 0x11},
                                     {51, 0x10},
                                     {60, 0}});
  return t;
}

// t1 and t2 are the markers as passed in, while from and to are the span expected after ordering
// them and clipping to the trace.
struct TLineCase {
  const char* name;
  double t1, t2;
  double from, to;
  int64_t rising, falling;
  double high, low;
  Opt duty, period, frequency;
  int64_t high_pulses;
  Opt high_min, high_max, high_mean;
  int64_t low_pulses;
  Opt low_min, low_max, low_mean;
};

// The ratios are compared exactly. That works because division is correctly rounded: 20.0 / 30 and
// 2.0 / 3 are the same double. The summed times get the looser comparison.
void ExpectLine(const TLineFigures& f, const TLineCase& c) {
  SCOPED_TRACE(c.name);
  EXPECT_EQ(f.Rising, c.rising);
  EXPECT_EQ(f.Falling, c.falling);
  EXPECT_DOUBLE_EQ(f.HighUs, c.high);
  EXPECT_DOUBLE_EQ(f.LowUs, c.low);
  EXPECT_EQ(f.Duty, c.duty);
  EXPECT_EQ(f.PeriodUs, c.period);
  EXPECT_EQ(f.FrequencyHz, c.frequency);
  EXPECT_EQ(f.HighPulses, c.high_pulses);
  EXPECT_EQ(f.HighMinUs, c.high_min);
  EXPECT_EQ(f.HighMaxUs, c.high_max);
  EXPECT_EQ(f.HighMeanUs, c.high_mean);
  EXPECT_EQ(f.LowPulses, c.low_pulses);
  EXPECT_EQ(f.LowMinUs, c.low_min);
  EXPECT_EQ(f.LowMaxUs, c.low_max);
  EXPECT_EQ(f.LowMeanUs, c.low_mean);
}

TEST(MeasureSpan, FiguresOfTheCtsSquareWave) {
  const TEdgeIndex idx(Square());
  // In the first row CTS rises at 10, 30 and 50, so the period is (50 - 10) / 2 = 20 us, or 50000
  // Hz. The high time 30 includes 50 to 60, but that stretch never ends and is not a pulse. Edges
  // on either marker count, so the empty span at 20 still has one falling edge. In the last row
  // the high time is 8 + 10 = 18, yet only the pulse from 30 to 40 both starts and ends inside.
  const TLineCase cases[] = {
      {"whole trace; the closing record is no edge", 0, 60, 0, 60, 3, 2, 30, 30, 0.5, 20, 50000,
       2, 10, 10, 10, 2, 10, 10, 10},
      {"edges on the markers themselves", 10, 40, 10, 40, 2, 2, 20, 10, 2.0 / 3, 20, 50000,
       2, 10, 10, 10, 1, 10, 10, 10},
      {"markers in either order", 40, 10, 10, 40, 2, 2, 20, 10, 2.0 / 3, 20, 50000,
       2, 10, 10, 10, 1, 10, 10, 10},
      {"no edge in the span", 21, 29, 21, 29, 0, 0, 0, 8, 0, nullopt, nullopt,
       0, nullopt, nullopt, nullopt, 0, nullopt, nullopt, nullopt},
      {"one edge", 15, 25, 15, 25, 0, 1, 5, 5, 0.5, nullopt, nullopt,
       0, nullopt, nullopt, nullopt, 0, nullopt, nullopt, nullopt},
      {"clipped at the trace's end", 45, 1000, 45, 60, 1, 0, 10, 5, 10.0 / 15, nullopt, nullopt,
       0, nullopt, nullopt, nullopt, 0, nullopt, nullopt, nullopt},
      {"clipped at the start", -100, 12, 0, 12, 1, 0, 2, 10, 2.0 / 12, nullopt, nullopt,
       0, nullopt, nullopt, nullopt, 0, nullopt, nullopt, nullopt},
      {"empty span on an edge", 20, 20, 20, 20, 0, 1, 0, 0, nullopt, nullopt, nullopt,
       0, nullopt, nullopt, nullopt, 0, nullopt, nullopt, nullopt},
      {"a pulse must end inside the span", 12, 45, 12, 45, 1, 2, 18, 15, 18.0 / 33, nullopt, nullopt,
       1, 10, 10, 10, 1, 10, 10, 10},
  };
  for (const TLineCase& c : cases) {
    const TSpanFigures s = MeasureSpan(idx, c.t1, c.t2);
    EXPECT_EQ(s.FromUs, c.from) << c.name;
    EXPECT_EQ(s.ToUs, c.to) << c.name;
    EXPECT_EQ(s.SpanUs, c.to - c.from) << c.name;
    // A span of no length has no frequency, which also avoids dividing by zero.
    EXPECT_EQ(s.SpanHz, c.to > c.from ? Opt(1e6 / (c.to - c.from)) : nullopt) << c.name;
    ExpectLine(s.Lines[kLineIndexCTS], c);
  }
}

TEST(MeasureSpan, LevelOfRecordZeroHoldsAndQuietLinesAreAllLow) {
  const TEdgeIndex idx(Square());
  const TSpanFigures s = MeasureSpan(idx, 0, 60);
  // DSR is up from before the trace until its fall at 25.
  ExpectLine(s.Lines[kLineIndexDSR], {"DSR", 0, 60, 0, 60, 0, 1, 25, 35, 25.0 / 60, nullopt, nullopt,
                                      0, nullopt, nullopt, nullopt, 0, nullopt, nullopt, nullopt});
  // A line without edges has a duty of 0, not an empty one, because the span has a length and the
  // line was low throughout it.
  ExpectLine(s.Lines[kLineIndexRI], {"RI", 0, 60, 0, 60, 0, 0, 0, 60, 0, nullopt, nullopt,
                                     0, nullopt, nullopt, nullopt, 0, nullopt, nullopt, nullopt});
}

TEST(MeasureSpan, UnevenPulsesAndTracesWithoutLevels) {
  // High 2, low 3, high 4, low 5, high 6: rising at 5, 10 and 19.
  const TEdgeIndex idx(TTrace({{0, 0}, {5, 0x10}, {7, 0}, {10, 0x10}, {14, 0}, {19, 0x10}, {25, 0}, {30, 0}}));
  // The low time 18 is 5 before the first edge, the gaps of 3 and 5, and 5 after the last edge.
  // Only the two gaps count as low pulses. The period averages the distances between rising edges:
  // (19 - 5) / 2 = 7.
  const TLineFigures f = MeasureSpan(idx, 0, 30).Lines[0];
  ExpectLine(f, {"uneven", 0, 30, 0, 30, 3, 3, 12, 18, 0.4, 7, 1e6 / 7,
                 3, 2, 6, 4, 2, 3, 5, 4});

  // With no records, or just one, the trace has no length, so the requested 0 to 100 is clipped to
  // nothing and the duty has no value.
  for (const TTrace& tr : {TTrace(), TTrace({{0, 0x10}})}) {
    const TSpanFigures s = MeasureSpan(TEdgeIndex(tr), 0, 100);
    EXPECT_EQ(s.FromUs, 0);
    EXPECT_EQ(s.ToUs, 0);
    EXPECT_EQ(s.SpanHz, nullopt);
    EXPECT_EQ(s.Lines[0].HighUs + s.Lines[0].LowUs, 0);
    EXPECT_EQ(s.Lines[0].Duty, nullopt);
  }
}

// At 15 the pulse runs from 10 to 20 and the next rising edge is at 30, giving a period of 20 and
// a duty of 10 / 20. At 45 the width is known, but no later falling edge closes the cycle. At 55
// the pulse is still open, as the closing record is not an edge.
TEST(PulseAt, LevelPulseAndCycleUnderATime) {
  const TEdgeIndex idx(Square());
  struct Case {
    int line;
    double t;
    bool level;
    Opt start, end, width, period, duty;
  } cases[] = {
      {kLineIndexCTS, 15, true, 10, 20, 10, 20, 0.5},
      {kLineIndexCTS, 20, false, 20, 30, 10, 20, 0.5},  // on an edge: the pulse it starts
      {kLineIndexCTS, 5, false, nullopt, 10, nullopt, nullopt, nullopt},
      {kLineIndexCTS, 45, false, 40, 50, 10, nullopt, nullopt},
      {kLineIndexCTS, 55, true, 50, nullopt, nullopt, nullopt, nullopt},
      {kLineIndexCTS, 60, true, 50, nullopt, nullopt, nullopt, nullopt},
      {kLineIndexDSR, 0, true, nullopt, 25, nullopt, nullopt, nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<TPulseAt> p = PulseAt(idx, c.line, c.t);
    ASSERT_TRUE(p) << c.t;
    EXPECT_EQ(p->TimeUs, c.t);
    EXPECT_EQ(p->Level, c.level) << c.t;
    EXPECT_EQ(p->StartUs, c.start) << c.t;
    EXPECT_EQ(p->EndUs, c.end) << c.t;
    EXPECT_EQ(p->WidthUs, c.width) << c.t;
    EXPECT_EQ(p->PeriodUs, c.period) << c.t;
    EXPECT_EQ(p->Duty, c.duty) << c.t;
  }
  // Uneven: the cycle is that of the pulse's own edge to the next like it.
  const TEdgeIndex uneven(TTrace({{0, 0}, {5, 0x10}, {7, 0}, {10, 0x10}, {14, 0}, {30, 0}}));
  // The duty is the high share of the cycle even though the pulse asked about is low.
  const std::optional<TPulseAt> low = PulseAt(uneven, 0, 8);
  ASSERT_TRUE(low);
  EXPECT_EQ(low->WidthUs, 3);
  EXPECT_EQ(low->PeriodUs, 7);        // 7 .. 14
  EXPECT_EQ(low->Duty, 4.0 / 7);      // high from 10 to 14

  // Times outside the trace and NaN give no pulse, while 60, the closing time itself, still does.
  // A trace of a single record gives none even at that record's own time.
  EXPECT_FALSE(PulseAt(idx, 0, 60.5));
  EXPECT_FALSE(PulseAt(idx, 0, -1));
  EXPECT_FALSE(PulseAt(idx, 0, std::nan("")));
  EXPECT_FALSE(PulseAt(TEdgeIndex(TTrace({{0, 0}})), 0, 0));
}

TEST(EdgeMarkers, NearestAndStepsOnWholeMicroseconds) {
  // CTS edges at 10, 20.5, 21.5 (halves round to even: 20 and 22), 40.4;
  // DSR edges at 15 and 30.
  const TEdgeIndex idx(TTrace(
      {{0, 0}, {10, 0x10}, {15, 0x30}, {20.5, 0x20}, {21.5, 0x30}, {30, 0x10}, {40.4, 0}, {50, 0}}));
  EXPECT_EQ(NearestEdgeMarker(idx, 0, 13), 10);
  // The edges at 20.5 and 21.5 lie 0.4 and 0.6 away, so the first is chosen and then rounded to
  // 20.
  EXPECT_EQ(NearestEdgeMarker(idx, 0, 20.9), 20);
  EXPECT_EQ(NearestEdgeMarker(idx, 0, 38), 40);
  EXPECT_EQ(NearestEdgeMarker(idx, kLineIndexRI, 38), nullopt);
  // Each bit of the mask selects the line with that index: 1 is CTS alone, 3 is CTS and DSR. With
  // no bit set there is nothing to step to.
  const unsigned cts = 1, both = 3;
  struct Case {
    unsigned lines;
    int64_t pos;
    bool forward;
    std::optional<int64_t> to;
  } cases[] = {
      {cts, 0, true, 10},   {cts, 10, true, 20},  {cts, 20, true, 22},    {cts, 21, true, 22},
      {cts, 22, true, 40},  {cts, 40, true, nullopt}, {cts, 40, false, 22}, {cts, 22, false, 20},
      {cts, 20, false, 10}, {cts, 10, false, nullopt}, {both, 10, true, 15}, {both, 15, true, 20},
      {both, 29, false, 22}, {both, 31, false, 30}, {0, 10, true, nullopt},
  };
  // Steps must go by the rounded positions. From 20 forward the edge at 20.5 lies later in time
  // but rounds to 20 again, so the answer has to be 22 or the marker would never move on.
  for (const Case& c : cases)
    EXPECT_EQ(StepEdgeMarker(idx, c.lines, c.pos, c.forward), c.to) << c.lines << " " << c.pos << " " << c.forward;
}

TEST(MeasureTexts, UnitsAndRounding) {
  const char old = DecimalSeparator();
  // Must come before the table, because the texts are formatted while the array is being
  // initialised.
  SetDecimalSeparator(',');
  struct Case {
    // The unit follows the rounded value: 999.9999 Hz rounds to 1000 and is shown as 1 kHz.
    std::string got, want;
  } cases[] = {
      {DurationText(1234.5, true), "1234,5 мкс"},
      {DurationText(1234.5, false), "1,2345 мс"},
      {DurationText(1.0 / 3, true), "0,333 мкс"},
      {DurationText(0, false), "0 мс"},
      {FrequencyText(50), "50 Гц"},
      {FrequencyText(999.9999), "1 кГц"},
      {FrequencyText(1e6 / 7), "142,857 кГц"},
      {FrequencyText(2.5e6), "2,5 МГц"},
      {DutyText(2.0 / 3), "66,67 %"},
      {DutyText(0.5), "50 %"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
  SetDecimalSeparator(old);
}

}  // namespace
}  // namespace kestrova
