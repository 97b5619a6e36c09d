// Saving the diagram of a 50 ms capture at one pixel per microsecond
// (50,000 x 235 pixels, 10,000 line changes, all rows, the grid every 10 µs
// with captions, both markers) in each picture format.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_traces.h"
#include "display/diagram_renderer.h"
#include "export/picture_file.h"

namespace kestrova {
namespace {

constexpr int32_t kHeight = 235;

const TTrace& Trace() {
  static const TTrace t = bench::MakeSyntheticTrace(50000, 10000);
  return t;
}

const TDiagramSettings& Settings() {
  static const TDiagramSettings st = [] {
    TDiagramSettings s;
    s.VGridSp = 10;
    s.ShowGrid = s.VGridCap = true;
    s.Enabled = {true, true, true, true};
    s.Colors = {clNavy, clGreen, clPurple, clMaroon};
    s.MarkerA = 15000;
    s.MarkerB = 30000;
    return s;
  }();
  return st;
}

const TBitmap8& Diagram() {
  static const TBitmap8 b = RenderBitmap(Trace(), Settings(), kHeight);
  return b;
}

std::string BenchPath(const char* ext) {
  return (std::filesystem::temp_directory_path() / ("kestrova-bench-" + std::to_string(getpid()) + ext)).string();
}

void Report(benchmark::State& state, const std::string& path) {
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Diagram().Pixels.size()));
  std::remove(path.c_str());
}

void SaveAs(benchmark::State& state, int filterIndex, const char* ext) {
  const TBitmap8& b = Diagram();
  const std::string path = BenchPath(ext);
  for (auto _ : state) SavePicture(b, path, filterIndex);
  Report(state, path);
}

void BM_SaveBmp(benchmark::State& state) { SaveAs(state, 3, ".bmp"); }
void BM_SaveJpeg(benchmark::State& state) { SaveAs(state, 1, ".jpg"); }
void BM_SaveGif(benchmark::State& state) { SaveAs(state, 4, ".gif"); }
void BM_SavePng(benchmark::State& state) { SaveAs(state, 7, ".png"); }

// The vector picture is made from the trace, so its time includes the
// renderer's work.
void BM_SaveSvg(benchmark::State& state) {
  Diagram();
  const std::string path = BenchPath(".svg");
  for (auto _ : state) SaveDiagram(Trace(), Settings(), kHeight, path, 8);
  Report(state, path);
}

BENCHMARK(BM_SaveBmp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveGif)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveSvg)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova
