// The counter's rate without holding the caller: from the kernel at once, or
// measured on a thread against the raw clock, with an injected counter.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/high_res_timer.h"

namespace kestrova {
namespace {

// A time-stamp counter at tsc_mhz; the raw clock runs 50 ppm fast of the
// performance counter (as a slewed clock might), and only sleeps move time.
// Sleeps on other threads than the creator's wait for Open().
class TGatedClock : public IClock {
 public:
  uint32_t TickCount() override { return static_cast<uint32_t>(ns / 1000000); }
  int64_t PerformanceCounter() override { return static_cast<int64_t>(ns.load()); }
  int64_t PerformanceFrequency() override { return 1000000000; }
  bool HasTSC() override { return true; }
  uint64_t ReadTSC() override { return ns * tsc_mhz / 1000; }
  int64_t RawNanoseconds() override { return static_cast<int64_t>(ns * 1.00005); }
  std::optional<double> KernelTscRate() override { return kernel_rate; }
  void SleepMs(uint32_t ms) override {
    if (std::this_thread::get_id() != creator_) {
      std::unique_lock<std::mutex> lock(mutex_);
      opened_cv_.wait(lock, [this] { return opened_; });
      ++thread_sleeps;
    }
    ns += uint64_t{ms} * 1000000;
  }
  void Open() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      opened_ = true;
    }
    opened_cv_.notify_all();
  }

  std::atomic<uint64_t> ns{0};
  uint64_t tsc_mhz = 3000;
  std::optional<double> kernel_rate;
  std::atomic<int> thread_sleeps{0};

 private:
  std::thread::id creator_ = std::this_thread::get_id();
  std::mutex mutex_;
  std::condition_variable opened_cv_;
  bool opened_ = false;
};

TEST(BackgroundCalibration, TheKernelsRateIsTakenAtOnce) {
  TGatedClock clock;
  clock.kernel_rate = 2992.5;
  THighResTimer timer(clock);
  bool done = false;
  timer.CalibrateInBackground(2000, [&] { done = true; });
  EXPECT_TRUE(timer.RateKnown());
  EXPECT_EQ(timer.CountSpeed(), 2992.5);
  EXPECT_EQ(clock.thread_sleeps.load(), 0);
  EXPECT_FALSE(done) << "nothing to wait for";
}

TEST(BackgroundCalibration, WithoutItTheRateIsMeasuredOnAThreadAgainstTheRawClock) {
  TGatedClock clock;
  THighResTimer timer(clock);
  ASSERT_EQ(timer.CountSpeed(), 3000);  // creation: Calibrate(100) against the performance counter
  std::atomic<bool> done{false};
  std::thread::id done_on;
  timer.CalibrateInBackground(2000, [&] {
    done_on = std::this_thread::get_id();
    done = true;
  });
  EXPECT_FALSE(timer.RateKnown()) << "the caller is not held";
  EXPECT_EQ(timer.CountSpeed(), 3000) << "the last rate until then";
  const uint64_t before = clock.ns;
  clock.Open();
  while (!done) std::this_thread::yield();
  EXPECT_TRUE(timer.RateKnown());
  EXPECT_NE(done_on, std::this_thread::get_id());
  EXPECT_EQ(clock.ns - before, 2000000000u) << "2000 ms measured";
  EXPECT_NEAR(timer.CountSpeed(), 3000 / 1.00005, 1e-6) << "counted against the raw clock";
}

TEST(BackgroundCalibration, ASwitchMeanwhileEndsTheMeasurementAndItsResultIsDropped) {
  TGatedClock clock;
  THighResTimer timer(clock);
  bool done = false;
  timer.CalibrateInBackground(2000, [&] { done = true; });
  ASSERT_FALSE(timer.RateKnown());
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    clock.Open();
  });
  timer.SetUseTSC(false);  // waits for the thread, then the performance counter
  opener.join();
  EXPECT_TRUE(timer.RateKnown());
  EXPECT_FALSE(done);
  EXPECT_EQ(timer.CountSpeed(), 1000);
}

TEST(BackgroundCalibration, MeasureTscRateStopsWhenCancelled) {
  TGatedClock clock;
  clock.Open();
  std::atomic<bool> cancel{true};
  EXPECT_FALSE(MeasureTscRate(clock, 2000, &cancel));
  const std::optional<double> rate = MeasureTscRate(clock, 500);
  ASSERT_TRUE(rate);
  EXPECT_NEAR(*rate, 3000 / 1.00005, 1e-6);
}

}  // namespace
}  // namespace kestrova
