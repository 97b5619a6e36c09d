#pragma once
// Signals of known content for the decoder tests and benchmarks: each line
// drawn as its own list of level changes, then merged into a trace (record 0
// at time 0 with the first levels, one record per time something changes,
// the closing record at the end).
#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "acquisition/decoders/decoder.h"
#include "acquisition/trace.h"

namespace kestrova::testsig {

class TSignal {
 public:
  explicit TSignal(uint8_t first_levels = 0) : first_(first_levels) {
    for (int k = 0; k < 4; ++k) level_[k] = (first_levels >> (4 + k)) & 1;
  }
  // Edges are moved by up to +-jitter (a fraction of `unit`) when set.
  void SetJitter(double fraction, uint32_t seed = 7) {
    jitter_ = fraction;
    rng_.seed(seed);
  }
  // The line takes `level` from time t on (nothing when it has it already).
  void Set(uint8_t mask, bool level, double t, double unit = 0) {
    const int k = Index(mask);
    if (level_[k] == level) return;
    level_[k] = level;
    if (jitter_ > 0 && unit > 0) t += std::uniform_real_distribution<double>(-jitter_, jitter_)(rng_) * unit;
    changes_[k].push_back(t);
  }
  bool Level(uint8_t mask) const { return level_[Index(mask)]; }
  // A pulse to the other level from t to t + width, not jittered.
  void Glitch(uint8_t mask, double t, double width) {
    const bool l = Level(mask);
    Set(mask, !l, t);
    Set(mask, l, t + width);
  }

  // Changes from end_us on are left out.
  TTrace Build(double end_us) const {
    struct TChange {
      double Time;
      int Line;
    };
    std::vector<TChange> all;
    for (int k = 0; k < 4; ++k)
      for (double t : changes_[k]) all.push_back({t, k});
    std::stable_sort(all.begin(), all.end(), [](const TChange& a, const TChange& b) { return a.Time < b.Time; });
    TTrace tr;
    tr.TryReserve(all.size() + 2);
    uint8_t state = first_;
    tr.Append({0, double(state)});
    for (size_t i = 0; i < all.size();) {
      const double t = all[i].Time;
      if (t >= end_us) break;
      for (; i < all.size() && all[i].Time == t; ++i) state ^= uint8_t(0x10 << all[i].Line);
      if (t <= 0) tr[0].State = state;
      else tr.Append({t, double(state)});
    }
    tr.Append({end_us, 0});
    return tr;
  }

 private:
  static int Index(uint8_t mask) { return mask == 0x10 ? 0 : mask == 0x20 ? 1 : mask == 0x40 ? 2 : 3; }
  uint8_t first_;
  bool level_[4] = {};
  std::array<std::vector<double>, 4> changes_;
  double jitter_ = 0;
  std::mt19937 rng_;
};

struct TUartFormat {
  double Baud = 9600;
  int Bits = 8;
  char Parity = 'n';  // 'n', 'e', 'o'
  double Stop = 1;
  bool IdleHigh = false;
};

// One frame from time t; returns the time its stop bits end. A mark (1) is
// the idle level.
inline double UartFrame(TSignal& s, uint8_t mask, const TUartFormat& f, uint32_t value, double t,
                        bool bad_parity = false, bool bad_stop = false) {
  const double bit = 1e6 / f.Baud;
  const bool mark = f.IdleHigh, space = !mark;
  s.Set(mask, space, t, bit);
  int ones = 0;
  for (int i = 0; i < f.Bits; ++i) {
    const bool b = (value >> i) & 1;
    ones += b;
    s.Set(mask, b ? mark : space, t + (1 + i) * bit, bit);
  }
  int n = 1 + f.Bits;
  if (f.Parity != 'n') {
    // Even parity makes the count of ones even, odd parity odd.
    const bool p = (bool(ones & 1) != (f.Parity == 'o')) != bad_parity;
    s.Set(mask, p ? mark : space, t + n * bit, bit);
    ++n;
  }
  s.Set(mask, bad_stop ? space : mark, t + n * bit, bit);
  if (bad_stop) s.Set(mask, mark, t + (n + 1) * bit, bit);
  return t + (n + f.Stop) * bit;
}

inline std::vector<uint32_t> RandomValues(size_t count, int bits, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint32_t> v(count);
  const uint32_t mask = bits >= 32 ? 0xFFFFFFFFu : (uint32_t{1} << bits) - 1;
  for (auto& x : v) x = uint32_t(rng()) & mask;
  return v;
}

// A level generator (levels at a time in ns) read every microsecond, as a
// capture would: record 0 at (0, 0), a record where the levels change, the
// closing record at end_us.
template <class TLevels>
TTrace SampleLevels(TLevels levels, uint64_t end_us) {
  TTrace t;
  t.Append({0, 0});
  uint8_t last = 0;
  for (uint64_t us = 1; us < end_us; ++us) {
    const uint8_t v = levels(us * 1000);
    if (v != last) t.Append({double(us), double(v)});
    last = v;
  }
  t.Append({double(end_us), 0});
  return t;
}

inline TAnnotation MakeAnnotation(double start, double end, TAnnotationType type, uint32_t value = 0,
                                  uint32_t value2 = 0, uint8_t flags = 0, uint8_t errors = 0) {
  TAnnotation a;
  a.StartUs = start;
  a.EndUs = end;
  a.Type = type;
  a.Value = value;
  a.Value2 = value2;
  a.Flags = flags;
  a.Errors = errors;
  return a;
}

}  // namespace kestrova::testsig
