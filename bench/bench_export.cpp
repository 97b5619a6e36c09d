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

const TBitmap8& Diagram() {
  static const TBitmap8 b = [] {
    TDiagramSettings st;
    st.VGridSp = 10;
    st.ShowGrid = st.VGridCap = true;
    st.Enabled = {true, true, true, true};
    st.Colors = {clNavy, clGreen, clPurple, clMaroon};
    st.MarkerA = 15000;
    st.MarkerB = 30000;
    return RenderBitmap(bench::MakeSyntheticTrace(50000, 10000), st, 235);
  }();
  return b;
}

void SaveAs(benchmark::State& state, int filterIndex, const char* ext) {
  const TBitmap8& b = Diagram();
  const std::string path =
      (std::filesystem::temp_directory_path() / ("kestrova-bench-" + std::to_string(getpid()) + ext)).string();
  for (auto _ : state) SavePicture(b, path, filterIndex);
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(b.Pixels.size()));
  std::remove(path.c_str());
}

void BM_SaveBmp(benchmark::State& state) { SaveAs(state, 3, ".bmp"); }
void BM_SaveJpeg(benchmark::State& state) { SaveAs(state, 1, ".jpg"); }
void BM_SaveGif(benchmark::State& state) { SaveAs(state, 4, ".gif"); }

BENCHMARK(BM_SaveBmp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveGif)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova
