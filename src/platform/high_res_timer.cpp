#include "platform/high_res_timer.h"

#include <chrono>

#include "platform/numeric.h"

namespace kestrova {

THighResTimer::THighResTimer(IClock& clock) : clock_(clock) {
  tsc_ = clock_.HasTSC();
  use_tsc_ = tsc_;
  Calibrate(100);
}

THighResTimer::~THighResTimer() { SetEnabled(false); }

void THighResTimer::SetUseTSC(bool v) {
  if (v == use_tsc_) return;
  if (!tsc_)
    use_tsc_ = false;
  else if (!enabled_)
    use_tsc_ = v;
  Calibrate(100);
}

void THighResTimer::Calibrate(uint32_t ms) {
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
  const Extended us = static_cast<Extended>(p1 - p0) * 1000000 / static_cast<Extended>(freq);
  count_speed_ = static_cast<double>(static_cast<Extended>(t1 - t0) / us);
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
  while (!wake_.wait_until(lock, next, [this] { return quit_; })) {
    ticks_.fetch_add(1, std::memory_order_relaxed);
    next += kResolution;
    // After a stall, tick on from now instead of catching up in a burst.
    const auto now = steady_clock::now();
    if (next < now) next = now + kResolution;
  }
}

}  // namespace kestrova
