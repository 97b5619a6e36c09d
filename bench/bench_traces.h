#pragma once
// Synthetic signal traces for the benchmarks: record 0 at (0, 0), `changes`
// records at increasing random times with random line levels (and the
// change bits a real capture would set), and the closing record at
// `total_us`.
#include <cstdint>
#include <random>

#include "acquisition/trace.h"

namespace kestrova::bench {

inline TTrace MakeSyntheticTrace(double total_us, size_t changes, uint64_t seed = 1) {
  TTrace tr;
  tr.TryReserve(changes + 2);
  tr.Append({0, 0});
  std::mt19937_64 rng(seed);
  const double mean_gap = total_us / double(changes + 1);
  std::uniform_real_distribution<double> gap(0.0, 2.0 * mean_gap);
  double t = 0;
  uint8_t lines = 0;
  for (size_t i = 0; i < changes; ++i) {
    t += gap(rng);
    if (t >= total_us) t = total_us;
    const uint8_t next = uint8_t(lines ^ (0x10 << (rng() % 4)));
    const uint8_t changed = uint8_t((lines ^ next) >> 4);
    lines = next;
    tr.Append({t, double(lines | changed)});
  }
  tr.Append({total_us, 0});
  return tr;
}

}  // namespace kestrova::bench
