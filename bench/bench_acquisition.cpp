// The recording loop's pass: on the simulated UART, and over port and tick
// operations that do nothing, which leaves the loop's own cost.
#include <atomic>
#include <benchmark/benchmark.h>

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

}  // namespace
}  // namespace kestrova
