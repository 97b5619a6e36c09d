// Reading trace files from disk (the page cache): a VCD and a CSV of about
// 128 MB each, as the program writes them for a long capture; bytes/s is the
// figure to watch.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "acquisition/trace_file.h"
#include "bench_traces.h"

namespace kestrova {
namespace {

// 5·10^6 records (one line change each, with the echo records a capture
// sets) over 100 s of recording come to about 128 MB in either format.
constexpr size_t kChanges = 5000000;

struct TTraceFiles {
  std::string vcd, csv;
  TTraceFiles() {
    const auto dir = std::filesystem::temp_directory_path();
    vcd = (dir / ("kestrova-bench-" + std::to_string(getpid()) + ".vcd")).string();
    csv = (dir / ("kestrova-bench-" + std::to_string(getpid()) + ".csv")).string();
    const TTrace t = bench::MakeSyntheticTrace(100e6, kChanges);
    WriteTraceFile(t, vcd);
    WriteTraceFile(t, csv);
  }
  ~TTraceFiles() {
    std::remove(vcd.c_str());
    std::remove(csv.c_str());
  }
};

const TTraceFiles& Files() {
  static const TTraceFiles files;
  return files;
}

void ReadFile(benchmark::State& state, const std::string& path) {
  const auto bytes = static_cast<int64_t>(std::filesystem::file_size(path));
  size_t records = 0;
  for (auto _ : state) {
    const TTrace t = ReadTraceFile(path);
    records = t.size();
    benchmark::DoNotOptimize(records);
  }
  state.SetBytesProcessed(bytes * static_cast<int64_t>(state.iterations()));
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["records"] = static_cast<double>(records);
}

void BM_ReadVcdFile(benchmark::State& state) { ReadFile(state, Files().vcd); }
BENCHMARK(BM_ReadVcdFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadCsvFile(benchmark::State& state) { ReadFile(state, Files().csv); }
BENCHMARK(BM_ReadCsvFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kestrova
