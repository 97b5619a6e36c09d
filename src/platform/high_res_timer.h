#pragma once
// Interval timing in microseconds by the time-stamp counter or by the
// performance counter, and a periodic 1 ms tick thread while enabled.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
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
  double CountSpeed() const { return count_speed_; }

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
                               static_cast<Extended>(count_speed_));
  }

 private:
  uint64_t Counter() {
    return use_tsc_ ? clock_.ReadTSC() : static_cast<uint64_t>(clock_.PerformanceCounter());
  }
  void TickLoop();

  IClock& clock_;
  bool tsc_ = false;
  bool use_tsc_ = false;
  double count_speed_ = 1;
  uint64_t start_ = 0;
  uint64_t stop_ = 0;

  bool enabled_ = false;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool quit_ = false;
  std::atomic<uint64_t> ticks_{0};
};

}  // namespace kestrova
