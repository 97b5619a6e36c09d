#include <benchmark/benchmark.h>

#include <random>

#include "acquisition/edge_index.h"
#include "bench_traces.h"
#include "display/measurements.h"

namespace kestrova {
namespace {

constexpr size_t kChanges = 10000000;

const TTrace& TenMillionChanges() {
  static const TTrace tr = bench::MakeSyntheticTrace(1e9, kChanges);
  return tr;
}

const TEdgeIndex& TenMillionIndex() {
  static const TEdgeIndex idx(TenMillionChanges());
  return idx;
}

// Once per trace: every record read.
void BM_BuildEdgeIndex10M(benchmark::State& state) {
  const TTrace& tr = TenMillionChanges();
  for (auto _ : state) {
    TEdgeIndex idx(tr);
    benchmark::DoNotOptimize(idx.Edges(0).data());
  }
}
BENCHMARK(BM_BuildEdgeIndex10M)->Unit(benchmark::kMillisecond);

// A span over all 10^7 changes, every figure of the four lines.
void BM_MeasureSpan10M(benchmark::State& state) {
  const TEdgeIndex& idx = TenMillionIndex();
  for (auto _ : state) {
    TSpanFigures s = MeasureSpan(idx, 0, idx.EndTime());
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_MeasureSpan10M)->Unit(benchmark::kMillisecond);

// The pulse under the pointer at random times and rows of the same trace.
void BM_PulseAt10M(benchmark::State& state) {
  const TEdgeIndex& idx = TenMillionIndex();
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> time(0, idx.EndTime());
  for (auto _ : state) {
    std::optional<TPulseAt> p = PulseAt(idx, int(rng() % kLineCount), time(rng));
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_PulseAt10M)->Unit(benchmark::kMicrosecond);

// One line quiet between its only two edges while the others change 10^7
// times: its pulse is found without walking the records in between.
void BM_PulseAtQuietLine10M(benchmark::State& state) {
  static const TEdgeIndex idx = [] {
    TTrace tr = bench::MakeSyntheticTrace(1e9, kChanges);
    for (size_t i = 1; i + 1 < tr.size(); ++i) {
      uint8_t s = uint8_t(tr[i].State) & uint8_t(~(kLineDCD | 0x08));
      if (i >= 10 && i < tr.size() - 10) s |= kLineDCD;
      tr[i].State = s;
    }
    return TEdgeIndex(tr);
  }();
  for (auto _ : state) {
    std::optional<TPulseAt> p = PulseAt(idx, kLineIndexDCD, 5e8);
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_PulseAtQuietLine10M)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestrova
