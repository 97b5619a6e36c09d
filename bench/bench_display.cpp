#include <benchmark/benchmark.h>

#include <cstring>

#include "bench_traces.h"
#include "display/diagram_renderer.h"

namespace kestrova {
namespace {

constexpr int32_t kHeight = 235;

TDiagramSettings AllRowsGrid10() {
  TDiagramSettings st;
  st.PixPmsSpin = 1;
  st.PixPmsDiv = 1;
  st.VGridSp = 10;
  st.ShowGrid = st.VGridCap = true;
  st.Enabled = {true, true, true, true};
  st.Colors = {clRed, clGreen, clBlue, clPurple};
  st.MarkerA = 1000;
  st.MarkerB = 2000;
  return st;
}

const TTrace& Capture50ms() {
  static const TTrace tr = bench::MakeSyntheticTrace(50000, 10000);
  return tr;
}

const TTrace& Capture1000s() {
  static const TTrace tr = bench::MakeSyntheticTrace(1e9, 1000000);
  return tr;
}

// The whole 50,000 x 235 diagram painted into an existing bitmap, as a redraw
// that keeps its bitmap does.
void BM_RenderFullBitmap(benchmark::State& state) {
  const TTrace& tr = Capture50ms();
  const TDiagramSettings st = AllRowsGrid10();
  std::vector<uint8_t> px(size_t(50000) * kHeight);
  for (auto _ : state) {
    TDiagramRenderer r(tr, st);
    r.Paint(0, int32_t(r.Width()), kHeight, px.data(), r.Width());
    benchmark::DoNotOptimize(px.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(px.size()));
}
BENCHMARK(BM_RenderFullBitmap)->Unit(benchmark::kMillisecond);

// The same bitmap filled with one memset: the floor for any full redraw.
void BM_MemsetBitmap(benchmark::State& state) {
  std::vector<uint8_t> px(size_t(50000) * kHeight);
  for (auto _ : state) {
    std::memset(px.data(), 0xFF, px.size());
    benchmark::DoNotOptimize(px.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(px.size()));
}
BENCHMARK(BM_MemsetBitmap)->Unit(benchmark::kMillisecond);

// RenderBitmap as the save path calls it, allocating a fresh bitmap.
void BM_RenderBitmapAllocating(benchmark::State& state) {
  const TTrace& tr = Capture50ms();
  const TDiagramSettings st = AllRowsGrid10();
  for (auto _ : state) benchmark::DoNotOptimize(RenderBitmap(tr, st, kHeight));
}
BENCHMARK(BM_RenderBitmapAllocating)->Unit(benchmark::kMillisecond);

// One 1920-pixel view of a 1,000,000 ms capture with 10^6 changes at 1/1,
// at a scroll offset of arg per mille of the width; the renderer is built
// for every view, as each redraw does, on the facts the window keeps for
// its trace.
void BM_RenderView(benchmark::State& state) {
  const TTrace& tr = Capture1000s();
  const TDiagramSettings st = AllRowsGrid10();
  const TTraceFacts facts = ExamineTrace(tr);
  std::vector<uint8_t> px(size_t(1920) * kHeight);
  for (auto _ : state) {
    TDiagramRenderer r(tr, st, &facts);
    const int64_t x0 = std::min(r.Width() - 1920, r.Width() / 1000 * state.range(0));
    r.Paint(x0, 1920, kHeight, px.data(), 1920);
    benchmark::DoNotOptimize(px.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RenderView)->Arg(0)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Examining the trace, done once for each new trace.
void BM_ExamineTrace(benchmark::State& state) {
  const TTrace& tr = Capture1000s();
  for (auto _ : state) benchmark::DoNotOptimize(ExamineTrace(tr));
}
BENCHMARK(BM_ExamineTrace)->Unit(benchmark::kMillisecond);

// The view alone, with the renderer kept (scrolling within one redraw).
void BM_PaintViewOnly(benchmark::State& state) {
  const TTrace& tr = Capture1000s();
  const TDiagramRenderer r(tr, AllRowsGrid10());
  std::vector<uint8_t> px(size_t(1920) * kHeight);
  const int64_t x0 = std::min(r.Width() - 1920, r.Width() / 1000 * state.range(0));
  for (auto _ : state) {
    r.Paint(x0, 1920, kHeight, px.data(), 1920);
    benchmark::DoNotOptimize(px.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PaintViewOnly)->Arg(0)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestrova
