/*
 * Measures a counter's rate in counts per microsecond, which ElapsedTime divides by, and runs a
 * separate 1 ms tick thread. Calibrate measures on the caller's thread, CalibrateInBackground on a
 * thread of its own. Both, like SetUseTSC and the destructor, first end a running measurement, so
 * there is at most one. The atomics carry the rate between threads; mutex_ and wake_ serve just to
 * stop the ticks.
 */
#include "platform/high_res_timer.h"

#include <algorithm>
#include <chrono>

#include "platform/numeric.h"

namespace kestrova {

THighResTimer::THighResTimer(IClock& clock) : clock_(clock) {
  tsc_ = clock_.HasTSC();
  use_tsc_ = tsc_;
  Calibrate(100);
}

THighResTimer::~THighResTimer() {
  EndBackgroundCalibration();
  SetEnabled(false);
}

void THighResTimer::SetUseTSC(bool v) {
  if (v == use_tsc_) return;
  EndBackgroundCalibration();
  if (!tsc_)
    use_tsc_ = false;
  else if (!enabled_)
    use_tsc_ = v;
  Calibrate(100);
}

void THighResTimer::Calibrate(uint32_t ms) {
  EndBackgroundCalibration();
  const int64_t freq = clock_.PerformanceFrequency();
  if (!use_tsc_) {
    if (freq > 0) count_speed_ = static_cast<double>(static_cast<Extended>(freq) / 1000000);
    return;
  }
  if (ms == 0) ms = 1;
  // A short pause first, so the measurement starts at the beginning of a
  // time slice rather than at the end of one.
  clock_.SleepMs(1);
  const int64_t p0 = clock_.PerformanceCounter();
  const uint64_t t0 = clock_.ReadTSC();
  clock_.SleepMs(ms);
  const uint64_t t1 = clock_.ReadTSC();
  const int64_t p1 = clock_.PerformanceCounter();
  if (freq <= 0 || p1 <= p0 || t1 <= t0) return;  // nothing measurable: keep the last rate
  // Elapsed microseconds by the performance counter. With freq 10^9, a difference of 10^8 gives
  // 100000 µs; 3 * 10^8 time-stamp counts over that time make a rate of 3000.
  const Extended us = static_cast<Extended>(p1 - p0) * 1000000 / static_cast<Extended>(freq);
  count_speed_ = static_cast<double>(static_cast<Extended>(t1 - t0) / us);
}

// A finished thread stays joinable until joined, and assigning to or destroying a joinable
// std::thread terminates the program. Since this joins, `done` must not call anything that leads
// here: it would wait for its own thread.
void THighResTimer::EndBackgroundCalibration() {
  if (!calibration_.joinable()) return;
  cancel_calibration_ = true;
  calibration_.join();
  cancel_calibration_ = false;
  // A cancelled thread returns without setting this, so it is set here and RateKnown() cannot stay
  // false.
  rate_known_.store(true, std::memory_order_release);
}

void THighResTimer::CalibrateInBackground(uint32_t ms, std::function<void()> done) {
  if (!use_tsc_) {
    Calibrate(ms);
    return;
  }
  EndBackgroundCalibration();
  if (const std::optional<double> rate = clock_.KernelTscRate()) {
    count_speed_ = *rate;
    // No thread was started, so `done` is not called on this path, nor on the one without the
    // time-stamp counter.
    return;
  }
  // Cleared before the thread starts, or it could overwrite the true that a quick thread has
  // already stored.
  rate_known_.store(false, std::memory_order_release);
  calibration_ = std::thread([this, ms, done = std::move(done)] {
    const std::optional<double> rate = MeasureTscRate(clock_, ms, &cancel_calibration_);
    if (cancel_calibration_) return;  // whoever cancelled sets the rate
    if (rate) count_speed_ = *rate;
    // The release pairs with the acquire in RateKnown(): whoever sees true also sees the new rate.
    rate_known_.store(true, std::memory_order_release);
    if (done) done();
  });
}

std::optional<double> MeasureTscRate(IClock& clock, uint32_t ms, const std::atomic<bool>* cancel) {
  // Each mark is a counter reading between two clock readings, taken as
  // their middle.
  const auto mark = [&clock](int64_t& ns) {
    const int64_t a = clock.RawNanoseconds();
    const uint64_t tsc = clock.ReadTSC();
    const int64_t b = clock.RawNanoseconds();
    ns = a + (b - a) / 2;
    return tsc;
  };
  constexpr uint32_t kStepMs = 20;
  int64_t n0, n1;
  const uint64_t t0 = mark(n0);
  for (uint32_t slept = 0; slept < ms; slept += kStepMs) {
    if (cancel && cancel->load()) return std::nullopt;
    // The last step is cut to what is left: 50 ms is slept as 20, 20 and 10.
    clock.SleepMs(std::min(kStepMs, ms - slept));
  }
  const uint64_t t1 = mark(n1);
  if (n1 <= n0 || t1 <= t0) return std::nullopt;
  return static_cast<double>(static_cast<Extended>(t1 - t0) * 1000 / static_cast<Extended>(n1 - n0));
}

void THighResTimer::SetEnabled(bool v) {
  if (v == enabled_) return;
  if (v) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = false;
    }
    thread_ = std::thread([this] { TickLoop(); });
    enabled_ = true;
  } else {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Set under the mutex, so the change cannot fall between the tick thread's check and its
      // wait, where the notification would be lost.
      quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
    enabled_ = false;
  }
}

void THighResTimer::TickLoop() {
  using namespace std::chrono;
  constexpr auto kResolution = milliseconds(1);
  std::unique_lock<std::mutex> lock(mutex_);
  auto next = steady_clock::now() + kResolution;
  // The wait releases the mutex while it sleeps. It yields false at the deadline, which makes a
  // tick, and true once quit_ is set, which ends the loop.
  while (!wake_.wait_until(lock, next, [this] { return quit_; })) {
    ticks_.fetch_add(1, std::memory_order_relaxed);
    next += kResolution;
    // After a stall, tick on from now instead of catching up in a burst.
    const auto now = steady_clock::now();
    if (next < now) next = now + kResolution;
  }
}

}  // namespace kestrova
