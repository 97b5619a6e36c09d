// THighResTimer on an injected clock: the counter switch, calibration and
// the interval arithmetic.
#include <gtest/gtest.h>

#include <vector>

#include "platform/high_res_timer.h"

namespace kestrova {
namespace {

// Performance counter at freq counts/s and a time-stamp counter at tsc_mhz
// counts/µs, both moved on only by sleeps.
class TFakeClock : public IClock {
 public:
  // Whole milliseconds of the simulated time; the cast wraps at 2^32.
  uint32_t TickCount() override { return static_cast<uint32_t>(ns / 1000000); }
  // Multiplying before dividing keeps the fraction: at 10000000 counts/s, 1500 ns give 15 counts.
  // The offset comes last, so a test can add single counts without moving time.
  int64_t PerformanceCounter() override { return static_cast<int64_t>(ns * freq / 1000000000) + pc_offset; }
  int64_t PerformanceFrequency() override { return freq; }
  bool HasTSC() override { return tsc; }
  uint64_t ReadTSC() override { return ns * tsc_mhz / 1000 + tsc_offset; }
  // Returns at once and moves the simulated time instead, so a 2000 ms calibration takes no real
  // wait. The recorded lengths show whether a calibration slept at all.
  void SleepMs(uint32_t ms) override {
    sleeps.push_back(ms);
    ns += uint64_t{ms} * 1000000;
  }

  uint64_t ns = 0;
  int64_t freq = 10000000;
  int64_t pc_offset = 0;
  bool tsc = true;
  uint64_t tsc_mhz = 2400;
  uint64_t tsc_offset = 0;
  std::vector<uint32_t> sleeps;
};

TEST(HighResTimerTest, CreationUsesTheTimeStampCounterWhenThereIsOne) {
  TFakeClock clock;
  THighResTimer timer(clock);
  EXPECT_TRUE(timer.TSC());
  EXPECT_TRUE(timer.UseTSC());
  EXPECT_DOUBLE_EQ(timer.CountSpeed(), 2400);
  ASSERT_FALSE(clock.sleeps.empty());
  // Only the last sleep is pinned to the 100 ms measurement; others may come before it.
  EXPECT_EQ(clock.sleeps.back(), 100u);
  EXPECT_FALSE(timer.Enabled());
}

TEST(HighResTimerTest, CreationWithoutTimeStampCounterTakesThePerformanceCounterAtOnce) {
  TFakeClock clock;
  clock.tsc = false;
  THighResTimer timer(clock);
  EXPECT_FALSE(timer.TSC());
  EXPECT_FALSE(timer.UseTSC());
  // The rate comes straight from the frequency, 10000000 / 1000000 = 10 counts per µs, so nothing
  // has to be slept through.
  EXPECT_DOUBLE_EQ(timer.CountSpeed(), 10);
  EXPECT_TRUE(clock.sleeps.empty());
}

// The counter switch. Between the set-up and the switch both counters change
// their rate, so CountSpeed shows whether Calibrate(100) followed and which
// counter it measured.
struct TSwitchCase {
  const char* name;
  bool tsc;
  bool enabled;
  bool before;
  bool v;
  // The counter in use after the call, which differs from the requested one when there is no
  // time-stamp counter or the timer is enabled.
  bool after;
  // Whether the rate is taken anew, which can happen even when the switch itself is refused.
  bool calibrated;
};

class HighResTimerSwitchTest : public ::testing::TestWithParam<TSwitchCase> {};

TEST_P(HighResTimerSwitchTest, FollowsTheRules) {
  const TSwitchCase& c = GetParam();
  TFakeClock clock;
  clock.tsc = c.tsc;
  THighResTimer timer(clock);
  // Has to come before SetEnabled: an enabled timer keeps its counter, so the starting state could
  // not be set up any more.
  timer.SetUseTSC(c.before);
  ASSERT_EQ(timer.UseTSC(), c.before);
  const double speed_before = timer.CountSpeed();
  timer.SetEnabled(c.enabled);
  // New rates for both counters make the outcomes distinct: an untouched rate stays at 2400 or 10,
  // a new one reads 3000 from the time-stamp counter or 25 from the performance counter.
  clock.freq = 25000000;
  clock.tsc_mhz = 3000;
  // Drops the sleeps of creation and set-up, so that whatever is recorded from here on belongs to
  // the switch under test.
  clock.sleeps.clear();

  timer.SetUseTSC(c.v);

  EXPECT_EQ(timer.UseTSC(), c.after);
  if (!c.calibrated) {
    EXPECT_EQ(timer.CountSpeed(), speed_before);
    EXPECT_TRUE(clock.sleeps.empty());
  } else if (c.after) {
    EXPECT_DOUBLE_EQ(timer.CountSpeed(), 3000);
    ASSERT_FALSE(clock.sleeps.empty());
    EXPECT_EQ(clock.sleeps.back(), 100u);
  } else {
    EXPECT_DOUBLE_EQ(timer.CountSpeed(), 25);
    EXPECT_TRUE(clock.sleeps.empty());
  }
  timer.SetEnabled(false);
}

// A request for the value already in use does nothing. Any other request calibrates, even if
// refused: in NoTscStaysOffButCalibrates the counter stays off, yet the rate goes from 10 to 25.
INSTANTIATE_TEST_SUITE_P(
    HighResTimer, HighResTimerSwitchTest,
    ::testing::Values(
        TSwitchCase{"SameValueOnDoesNothing", true, false, true, true, true, false},
        TSwitchCase{"SameValueOffDoesNothing", true, false, false, false, false, false},
        TSwitchCase{"NoTscSameValueDoesNothing", false, false, false, false, false, false},
        TSwitchCase{"NoTscStaysOffButCalibrates", false, false, false, true, false, true},
        TSwitchCase{"SwitchOnWhenIdle", true, false, false, true, true, true},
        TSwitchCase{"SwitchOffWhenIdle", true, false, true, false, false, true},
        TSwitchCase{"EnabledKeepsOnButCalibrates", true, true, true, false, true, true},
        TSwitchCase{"EnabledKeepsOffButCalibrates", true, true, false, true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HighResTimerTest, CalibrateMeasuresTheTimeStampCounterOverTheGivenInterval) {
  TFakeClock clock;
  THighResTimer timer(clock);
  // Differs from the 2400 measured at creation, so a rate left over from then cannot pass.
  clock.tsc_mhz = 3333;
  clock.sleeps.clear();
  timer.Calibrate(2000);
  EXPECT_DOUBLE_EQ(timer.CountSpeed(), 3333);
  uint32_t held = 0;
  for (uint32_t s : clock.sleeps) held += s;
  // The sleeps are summed because the interval may be split or have short extra sleeps around it;
  // up to 10 ms more is accepted.
  EXPECT_GE(held, 2000u);
  EXPECT_LE(held, 2010u);
}

TEST(HighResTimerTest, ElapsedTimeDividesTheCounterDifferenceByTheRate) {
  TFakeClock clock;
  clock.tsc = false;
  // Set before the timer is created, because creation is when the rate is read.
  clock.freq = 3000000;  // 3 counts per µs
  THighResTimer timer(clock);
  ASSERT_DOUBLE_EQ(timer.CountSpeed(), 3);
  timer.StartTiming();
  clock.ns += 1000000;  // 1 ms: 3000 counts
  clock.pc_offset = 1;  // and one more count
  timer.StopTiming();
  // 3001 counts at 3 per µs are about 1000.333 µs. The exact comparison demands a quotient taken
  // in extended precision and rounded to double once.
  EXPECT_EQ(timer.ElapsedTime(), static_cast<double>(3001.0L / 3.0L));
}

TEST(HighResTimerTest, ElapsedTimeKeepsEveryCountOfAHighCounterReading) {
  // Counter readings beyond 2^53 would lose their low counts as doubles.
  TFakeClock clock;
  clock.tsc_mhz = 1000;
  THighResTimer timer(clock);
  ASSERT_TRUE(timer.UseTSC());
  ASSERT_DOUBLE_EQ(timer.CountSpeed(), 1000);
  // Between 2^60 and 2^61 doubles lie 256 apart, so readings converted before the subtraction
  // would lose the 3 counts and give 0. The jump comes after creation, so it does not disturb the
  // calibration.
  clock.tsc_offset = (uint64_t{1} << 60) + 1;
  timer.StartTiming();
  clock.tsc_offset += 3;  // 3 counts: 0.003 µs
  timer.StopTiming();
  EXPECT_EQ(timer.ElapsedTime(), static_cast<double>(3.0L / 1000.0L));
}

TEST(HighResTimerTest, ElapsedTimeCountsWithTheCounterInUse) {
  TFakeClock clock;
  THighResTimer timer(clock);
  timer.SetUseTSC(false);
  ASSERT_DOUBLE_EQ(timer.CountSpeed(), 10);
  timer.StartTiming();
  // Simulated time stands still, so the performance counter does not move. Reading the wrong
  // counter would show up as a nonzero time.
  clock.tsc_offset += 1000000;  // only the time-stamp counter moves
  timer.StopTiming();
  EXPECT_EQ(timer.ElapsedTime(), 0.0);
}

TEST(HighResTimerTest, EnablingStartsTheTickThreadAndDisablingJoinsIt) {
  // Declared before the timer and so destroyed after it: the clock is still there when the timer's
  // destructor stops the thread.
  TFakeClock clock;
  THighResTimer timer(clock);
  timer.SetEnabled(true);
  EXPECT_TRUE(timer.Enabled());
  timer.SetEnabled(true);  // no second thread
  timer.SetEnabled(false);
  EXPECT_FALSE(timer.Enabled());
  const uint64_t ticks = timer.Ticks();
  EXPECT_EQ(timer.Ticks(), ticks) << "no tick after the thread was joined";
  timer.SetEnabled(true);  // a second run after a stop
  EXPECT_TRUE(timer.Enabled());
  // The destructor stops the running thread.
}

}  // namespace
}  // namespace kestrova
