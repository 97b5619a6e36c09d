#pragma once
// Interval timing in microseconds by the time-stamp counter or by the
// performance counter, and a periodic 1 ms tick thread while enabled.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/clock.h"
#include "platform/numeric.h"

namespace kestrova {

class THighResTimer {
 public:
  // Finds the time-stamp counter, starts with UseTSC() == TSC() and measures
  // CountSpeed() as Calibrate(100) does (100 ms of the clock's sleep when
  // the time-stamp counter is in use).
  explicit THighResTimer(IClock& clock = SystemClock());
  ~THighResTimer();
  THighResTimer(const THighResTimer&) = delete;
  THighResTimer& operator=(const THighResTimer&) = delete;

  // The processor reports a time-stamp counter.
  bool TSC() const { return tsc_; }
  bool UseTSC() const { return use_tsc_; }
  // Equal to the present value: nothing. Otherwise the value is taken only
  // when a time-stamp counter exists and the timer is not enabled; in every
  // one of these cases Calibrate(100) follows.
  void SetUseTSC(bool v);

  // Sets CountSpeed() to the rate of the counter in use, counts per µs. For
  // the time-stamp counter it measures over ms milliseconds, holding the
  // caller that long.
  void Calibrate(uint32_t ms);
  double CountSpeed() const { return count_speed_.load(std::memory_order_relaxed); }

  // Calibrate(ms) without holding the caller. For the time-stamp counter:
  // the kernel's rate where the clock gives one, at once; else the rate
  // measured over ms of the raw clock on a thread of its own, after which
  // `done` runs on that thread. Until then RateKnown() is false and
  // CountSpeed() keeps the last rate. Any other calibration or switch ends
  // such a measurement first.
  void CalibrateInBackground(uint32_t ms, std::function<void()> done = {});
  bool RateKnown() const { return rate_known_.load(std::memory_order_acquire); }

  bool Enabled() const { return enabled_; }
  // True starts the tick thread; false stops it and waits for it to end.
  void SetEnabled(bool v);
  // Ticks made by the thread so far; nothing in the program needs them.
  uint64_t Ticks() const { return ticks_.load(std::memory_order_relaxed); }

  void StartTiming() { start_ = Counter(); }
  void StopTiming() { stop_ = Counter(); }
  // (stop - start) / CountSpeed in µs, formed in extended precision and
  // rounded once to a double.
  double ElapsedTime() const {
    return static_cast<double>(static_cast<Extended>(static_cast<int64_t>(stop_ - start_)) /
                               static_cast<Extended>(CountSpeed()));
  }

 private:
  uint64_t Counter() {
    return use_tsc_ ? clock_.ReadTSC() : static_cast<uint64_t>(clock_.PerformanceCounter());
  }
  void TickLoop();
  void EndBackgroundCalibration();

  IClock& clock_;
  bool tsc_ = false;
  bool use_tsc_ = false;
  std::atomic<double> count_speed_{1};
  std::atomic<bool> rate_known_{true};
  std::thread calibration_;
  std::atomic<bool> cancel_calibration_{false};
  uint64_t start_ = 0;
  uint64_t stop_ = 0;

  bool enabled_ = false;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool quit_ = false;
  std::atomic<uint64_t> ticks_{0};
};

// The time-stamp counter's rate in counts per µs, measured against the raw
// clock over ms milliseconds (sleeping in short steps, so that `cancel`
// ends it early); nothing when cancelled or nothing could be measured.
std::optional<double> MeasureTscRate(IClock& clock, uint32_t ms, const std::atomic<bool>* cancel = nullptr);

}  // namespace kestrova
