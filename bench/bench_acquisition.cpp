// The recording loop's pass: on the simulated UART, and over port and tick
// operations that do nothing, which leaves the loop's own cost.
#include <atomic>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "acquisition/capture.h"
#include "platform/demo_uart.h"
#include "platform/sim_uart.h"
#include "platform/small_port.h"

namespace kestrova {
namespace {

constexpr uint16_t kBase = 0x3F8;

// A millisecond passes every 1024 reads of the tick count; nothing else moves.
class TCountingClock final : public IClock {
 public:
  uint32_t TickCount() override { return ++reads_ >> 10; }
  int64_t PerformanceCounter() override { return reads_; }
  int64_t PerformanceFrequency() override { return 1000000000; }
  bool HasTSC() override { return false; }
  uint64_t ReadTSC() override { return 0; }
  void SleepMs(uint32_t) override {}

 private:
  uint32_t reads_ = 0;
};

void RunPasses(benchmark::State& state, TSmallPort& port, IClock& clock, uint32_t ms_per_run) {
  THighResTimer timer(clock);
  TTrace trace;
  std::atomic<bool> stop{false};
  TRecordingLoop loop(port, clock, timer, trace, stop);
  uint64_t passes = 0, records = 0;
  for (auto _ : state) {
    state.PauseTiming();
    trace.SetLength(1);
    state.ResumeTiming();
    timer.StartTiming();
    passes += loop.Run(kBase, 0, clock.TickCount(), ms_per_run).Passes;
    records += trace.size() - 1;
  }
  state.counters["per_pass"] = benchmark::Counter(static_cast<double>(passes),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["passes"] = static_cast<double>(passes) / static_cast<double>(state.iterations());
  state.counters["records"] = static_cast<double>(records) / static_cast<double>(state.iterations());
}

void BM_RecordingPass(benchmark::State& state) {
  auto sim = MakeDemoUart(TSimUart::TTimeMode::Virtual);
  sim->Open(kBase);
  TSmallPort port(sim.get());
  RunPasses(state, port, sim->Clock(), 100);  // 100 ms of virtual time: 100,000 passes
}
BENCHMARK(BM_RecordingPass)->Unit(benchmark::kMillisecond);

void BM_RecordingPassOverhead(benchmark::State& state) {
  TNullPortBackend nothing;
  TSmallPort port(&nothing);
  TCountingClock clock;
  RunPasses(state, port, clock, 100);  // 102,400 passes
}
BENCHMARK(BM_RecordingPassOverhead)->Unit(benchmark::kMicrosecond);

// The modem status changes every 2^shift reads: each change is a record the
// loop stores and publishes.
class TChangingBackend final : public IPortBackend {
 public:
  explicit TChangingBackend(uint32_t shift) : shift_(shift) {}
  bool Open(uint16_t) override { return true; }
  void Close() override {}
  bool Opened() const override { return true; }
  uint8_t In(uint16_t) override { return (++reads_ >> shift_) & 1 ? 0x10 : 0x00; }
  void Out(uint16_t, uint8_t) override {}

 private:
  uint32_t shift_;
  uint32_t reads_ = 0;
};

// The recording loop storing a change every 2^arg(0) passes, while a reader
// thread polls the published progress (the length): arg(1) 0 none, 1 every
// 100 µs (the window polls every 100 ms), 2 as fast as it can. The
// difference of per_pass to no reader is what publishing costs.
void BM_RecordingPassPublishing(benchmark::State& state) {
  TChangingBackend backend(static_cast<uint32_t>(state.range(0)));
  TSmallPort port(&backend);
  TCountingClock clock;
  THighResTimer timer(clock);
  TTrace trace;
  std::atomic<bool> stop{false};
  TRecordingLoop loop(port, clock, timer, trace, stop);
  // The reader's own flags on lines of their own, so that only what the
  // loop publishes is shared.
  alignas(64) std::atomic<bool> quit{false};
  alignas(64) std::atomic<uint64_t> polls{0};
  std::thread reader;
  if (state.range(1)) {
    reader = std::thread([&] {
      double sum = 0;
      uint64_t n_polls = 0;
      while (!quit.load(std::memory_order_relaxed)) {
        sum += static_cast<double>(trace.size());
        ++n_polls;
        if (state.range(1) == 1) std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
      polls = n_polls;
      benchmark::DoNotOptimize(sum);
    });
  }
  uint64_t passes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    trace.SetLength(1);  // the reader may see the length fall: it only reads below it
    state.ResumeTiming();
    timer.StartTiming();
    passes += loop.Run(kBase, 0, clock.TickCount(), 100).Passes;
  }
  quit = true;
  if (reader.joinable()) reader.join();
  state.counters["per_pass"] =
      benchmark::Counter(static_cast<double>(passes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["polls"] = static_cast<double>(polls.load());
}
BENCHMARK(BM_RecordingPassPublishing)
    ->ArgsProduct({{0, 4, 10}, {0, 1, 2}})
    ->ArgNames({"every_log2", "reader"})
    ->Unit(benchmark::kMicrosecond);

// The pause between the end of the wait before recording and the
// recording's first access (step 11's MCR read), on the simulated UART in
// real time: the recording thread, made ready during the arming delay
// (here 50 ms), has to notice.
class TShortArmingHost final : public ICaptureHost {
 public:
  void PumpMessages() override {}
  void StartArmingTimer() override { end_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(50); }
  bool ArmingTimerEnabled() override { return std::chrono::steady_clock::now() < end_; }

 private:
  std::chrono::steady_clock::time_point end_;
};

void BM_RecordingStartGap(benchmark::State& state) {
  auto sim = MakeDemoUart(TSimUart::TTimeMode::Real);
  TSmallPort port(sim.get());
  THighResTimer timer;
  TNullComDevice device;
  TCaptureRig rig{port, timer, SystemClock(), device};
  // arg 1: real-time priority where the system grants it
  if (state.range(0)) rig.Sched = &TSchedSysCalls::Real();
  TCaptureSettings settings;
  settings.PortAddress = kBase;
  settings.CaptureTime = 1;
  settings.SkipTriggerWait = true;
  TShortArmingHost host;
  double gap_ns = 0;
  for (auto _ : state) {
    TTrace trace;
    std::atomic<bool> stop{false};
    sim->ClearLog();
    sim->SetLogging(true);
    const TCaptureResult r = RunCapture(settings, rig, trace, host, stop);
    sim->SetLogging(false);
    // Set-up: four writes and the MCR read and write; each arming pass an
    // MCR read and write (no trigger wait); then the recording's MCR read.
    const auto& log = sim->Log();
    const size_t first = 6 + 2 * r.ArmingPasses;
    if (r.Failure != TCaptureFailure::None || log.size() <= first || log[first].Write) {
      state.SkipWithError("no recording");
      return;
    }
    gap_ns += double(log[first].TimeNs - log[first - 1].TimeNs);
  }
  state.counters["start_gap_us"] = gap_ns / 1000 / double(state.iterations());
}
BENCHMARK(BM_RecordingStartGap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova
