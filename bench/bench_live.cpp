// A recording watched while it runs: the cost of publishing its progress to
// a reader thread, the redraw of the newest view of a long trace still
// growing, and the counter's rate from the kernel against a measurement.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "acquisition/capture.h"
#include "bench_traces.h"
#include "display/diagram_renderer.h"
#include "platform/high_res_timer.h"
#include "platform/small_port.h"

namespace kestrova {
namespace {

constexpr uint16_t kBase = 0x3F8;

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

// A millisecond passes every 1024 reads of the tick count.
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

// One live redraw as the window makes it, ten times a second: the facts of
// what came since the last redraw, a renderer over the records published so
// far closed at the time recorded, and the newest 1920 columns painted, on
// a trace of 10^7 changes (10 s at 1 px/µs) that a writer thread extends
// meanwhile.
void BM_LiveRedraw(benchmark::State& state) {
  constexpr size_t kChanges = 10000000;
  constexpr int32_t kView = 1920, kHeight = 235;
  TTrace trace;
  {
    const TTrace built = bench::MakeSyntheticTrace(1e7, kChanges);
    trace.TryReserve(built.size() + 2000000);
    for (size_t i = 0; i + 1 < built.size(); ++i) trace.Append(built[i]);  // no closing record yet
  }
  std::atomic<bool> quit{false};
  std::thread writer([&] {
    double t = trace.back().Time;
    uint8_t lines = 0;
    for (size_t i = 0; i < 2000000 && !quit.load(std::memory_order_relaxed); ++i) {
      t += 1;
      lines ^= 0x10;
      trace.Append({t, double(lines)});
      if (i % 64 == 0) std::this_thread::yield();
    }
  });
  TDiagramSettings st;
  st.ShowGrid = st.VGridCap = true;
  st.VGridSp = 10;
  st.Enabled = {true, true, true, true};
  st.Colors = {clRed, clGreen, clBlue, clPurple};
  TTraceFacts facts;
  ExtendFacts(facts, trace, trace.size());  // the redraws before this one
  std::vector<uint8_t> px(size_t(kView) * kHeight);
  for (auto _ : state) {
    const size_t n = trace.size();
    ExtendFacts(facts, trace, n);
    const TTracePrefix prefix{n, trace[n - 1].Time + 5};
    const TDiagramRenderer r(trace, st, &facts, &prefix);
    r.Paint(std::max<int64_t>(0, r.Width() - kView), kView, kHeight, px.data(), kView);
    benchmark::DoNotOptimize(px.data());
    benchmark::ClobberMemory();
  }
  quit = true;
  writer.join();
  state.counters["records"] = static_cast<double>(trace.size());
}
BENCHMARK(BM_LiveRedraw)->Unit(benchmark::kMicrosecond);

// The time-stamp counter's rate as the window takes it at start-up (the
// kernel's perf_event page, else a first 2000 ms measurement on a thread)
// against a 2000 ms measurement of CLOCK_MONOTONIC_RAW; kernel_rate 0 where
// the kernel gives none.
void BM_TscRateAgainstRawClock(benchmark::State& state) {
  IClock& clock = SystemClock();
  if (!clock.HasTSC()) {
    state.SkipWithError("no time-stamp counter");
    return;
  }
  double kernel = 0, taken = 0, measured = 0;
  for (auto _ : state) {
    THighResTimer timer(clock);
    std::atomic<bool> done{false};
    timer.CalibrateInBackground(2000, [&] { done = true; });
    while (!timer.RateKnown()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    taken = timer.CountSpeed();
    kernel = clock.KernelTscRate().value_or(0);
    measured = MeasureTscRate(clock, 2000).value_or(0);
  }
  state.counters["kernel_rate"] = kernel;
  state.counters["taken_rate"] = taken;
  state.counters["measured_rate"] = measured;
  state.counters["ppm"] = measured > 0 ? 1e6 * std::fabs(taken - measured) / measured : -1;
}
BENCHMARK(BM_TscRateAgainstRawClock)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova
