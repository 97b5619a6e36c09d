// A recording watched while it runs: the redraw of the newest view of a long
// trace still growing, and the counter's rate from the kernel against a
// measurement.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "bench_traces.h"
#include "display/diagram_renderer.h"
#include "platform/high_res_timer.h"

namespace kestrova {
namespace {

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
