// Saving the diagram of a 50 ms capture at one pixel per microsecond
// (50,000 x 235 pixels, 10,000 line changes) in each picture format.
//
// The bitmap is built here to look like the renderer's output: white
// background, blue grid every 10 columns with a black caption on each line,
// four coloured rows, row labels and the red and lime markers.
// TODO: paint it with RenderBitmap over the shared synthetic trace once the
// renderer and bench_traces.h are in the tree.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "display/bitmap8.h"
#include "export/picture_file.h"

namespace kestrova {
namespace {

constexpr int32_t kWidth = 50000, kHeight = 235, kChanges = 10000;
constexpr uint8_t kWhite = 0, kBlue = 1, kBlack = 2, kRed = 3, kLime = 4, kRow0 = 5;

void Fill(TBitmap8& b, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t c) {
  x0 = std::max(0, x0), y0 = std::max(0, y0), x1 = std::min(b.Width, x1), y1 = std::min(b.Height, y1);
  for (int32_t y = y0; y < y1; ++y) std::fill(b.Row(y) + x0, b.Row(y) + std::max(x0, x1), c);
}

// A caption-sized blob of glyph-like strokes, different for each number.
void Caption(TBitmap8& b, int32_t x, int32_t y, uint32_t number) {
  const int digits = number == 0 ? 1 : static_cast<int>(std::to_string(number).size());
  const int32_t w = 7 * digits + 24;  // digits and " мкс"
  Fill(b, x, y, x + w, y + 13, kWhite);
  uint32_t h = number * 2654435761u;
  for (int32_t cx = x + 1; cx + 5 < x + w; cx += 7) {
    h = h * 1103515245u + 12345u;
    Fill(b, cx, y + 2, cx + 1, y + 11, kBlack);
    if (h & 0x10000) Fill(b, cx + 4, y + 2, cx + 5, y + 11, kBlack);
    if (h & 0x20000) Fill(b, cx, y + 2, cx + 5, y + 3, kBlack);
    if (h & 0x40000) Fill(b, cx, y + 6, cx + 5, y + 7, kBlack);
    if (h & 0x80000) Fill(b, cx, y + 10, cx + 5, y + 11, kBlack);
  }
}

const TBitmap8& Diagram() {
  static const TBitmap8 b = [] {
    TBitmap8 d;
    d.Width = kWidth;
    d.Height = kHeight;
    for (int i = 0; i < 256; ++i) d.Palette[i] = MakeColor(i, static_cast<uint8_t>(i * 7), 255 - i);
    d.Palette[kWhite] = clWhite, d.Palette[kBlue] = clBlue, d.Palette[kBlack] = clBlack;
    d.Palette[kRed] = clRed, d.Palette[kLime] = clLime;
    d.Palette[kRow0] = clNavy, d.Palette[kRow0 + 1] = clGreen, d.Palette[kRow0 + 2] = clPurple;
    d.Palette[kRow0 + 3] = clMaroon;
    d.Pixels.assign(static_cast<size_t>(kWidth) * kHeight, kWhite);

    for (int k = 0; k < 4; ++k) Fill(d, 0, 55 + 55 * k, kWidth, 56 + 55 * k, kBlue);
    for (int32_t x = 0; x < kWidth; x += 10) {
      Fill(d, x, 0, x + 1, kHeight, kBlue);
      Caption(d, x, 0, static_cast<uint32_t>(x));
    }
    // 10,000 changes, each toggling one line, spread over the capture.
    std::mt19937 rng(50);
    std::vector<std::pair<int32_t, int>> changes(kChanges);
    for (auto& c : changes) c = {static_cast<int32_t>(rng() % kWidth), static_cast<int>(rng() % 4)};
    std::sort(changes.begin(), changes.end());
    int32_t since[4] = {-1, -1, -1, -1};
    for (const auto& [x, k] : changes) {
      if (since[k] >= 0) {
        Fill(d, since[k], 15 + 55 * k, x, 55 + 55 * k, static_cast<uint8_t>(kRow0 + k));
        since[k] = -1;
      } else {
        since[k] = x;
      }
    }
    for (int k = 0; k < 4; ++k) {
      if (since[k] >= 0) Fill(d, since[k], 15 + 55 * k, kWidth, 55 + 55 * k, static_cast<uint8_t>(kRow0 + k));
      Caption(d, 1, 35 + 55 * k, 0);
    }
    Fill(d, 15000, 0, 15002, kHeight, kRed);
    Fill(d, 30000, 0, 30002, kHeight, kLime);
    return d;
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
