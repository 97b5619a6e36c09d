#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "acquisition/decoders/decoder.h"
#include "decoder_signals.h"
#include "display/decoder_band.h"

namespace kestrova {
namespace {

// 10^6 random bytes at 115200 baud on RI, with CTS toggling between them so
// that the trace holds 10^7 changes.
const TTrace& UartMillionBytes() {
  static const TTrace tr = [] {
    testsig::TSignal s;
    testsig::TUartFormat f;
    f.Baud = 115200;
    const double bit = 1e6 / f.Baud;
    const auto values = testsig::RandomValues(1000000, 8, 1);
    double t = 10;
    size_t ri_changes = 0;
    for (uint32_t v : values) {
      t = testsig::UartFrame(s, kLineRI, f, v, t) + bit;
      ri_changes += 2 + __builtin_popcount((v ^ (v << 1) ^ 0x100) & 0x1FF) - 1;
    }
    const size_t others = 10000000 - std::min<size_t>(ri_changes, 10000000);
    for (size_t i = 0; i < others; ++i) s.Set(kLineCTS, !(i & 1), (double(i) + 0.5) * t / double(others));
    return s.Build(t + 100);
  }();
  return tr;
}

void BM_DecodeUartMillionBytes(benchmark::State& state) {
  const TTrace& tr = UartMillionBytes();
  const TDecoderConfig c = ParseDecoder("uart:line=RI,baud=115200");
  size_t bytes = 0;
  for (auto _ : state) {
    const TDecoderResult r = Decode(c, tr);
    bytes = r.Annotations.size();
    benchmark::DoNotOptimize(r.Annotations.data());
  }
  state.counters["records"] = double(tr.size());
  state.counters["annotations"] = double(bytes);
}
BENCHMARK(BM_DecodeUartMillionBytes)->Unit(benchmark::kMillisecond);

// The same over the trace's edge index, built once as the window keeps it.
void BM_DecodeUartMillionBytesFromIndex(benchmark::State& state) {
  static const TEdgeIndex index(UartMillionBytes());
  const TDecoderConfig c = ParseDecoder("uart:line=RI,baud=115200");
  for (auto _ : state) benchmark::DoNotOptimize(Decode(c, index).Annotations.data());
}
BENCHMARK(BM_DecodeUartMillionBytesFromIndex)->Unit(benchmark::kMillisecond);

// One 1920-column view of the band of those 10^6 bytes, at 1 px/µs (about
// 20 bytes in view) and at 1/100 px/µs (2000 in view, many per column), at a
// scroll offset of arg per mille of the diagram's width.
void BM_PaintBandView(benchmark::State& state, float scale) {
  static const TDecoderResult r = Decode(ParseDecoder("uart:line=RI,baud=115200"), UartMillionBytes());
  const TDecoderBand band{&r, "uart RI"};
  const int64_t width = int64_t(double(UartMillionBytes().back().Time) * scale);
  const int64_t x0 = std::max<int64_t>(0, std::min(width - 1920, width / 1000 * state.range(0)));
  std::vector<uint8_t> px(size_t(1920) * kBandHeight);
  for (auto _ : state) {
    PaintDecoderBand(band, scale, x0, 1920, px.data(), 1920);
    benchmark::DoNotOptimize(px.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK_CAPTURE(BM_PaintBandView, scale_1, 1.0f)->Arg(0)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PaintBandView, scale_1_100, 0.01f)->Arg(0)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestrova
