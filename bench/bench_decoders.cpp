#include <benchmark/benchmark.h>

#include "acquisition/decoders/decoder.h"
#include "decoder_signals.h"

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

}  // namespace
}  // namespace kestrova
