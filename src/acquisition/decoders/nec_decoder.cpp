// NEC infrared: a 9 ms burst and a 4.5 ms space, 32 bits (a 562.5 µs burst,
// then a space of 562.5 µs for 0 or 1687.5 µs for 1; address, its
// complement, command, its complement, each from the least significant bit)
// and a closing burst; a repeat is a 9 ms burst, a 2.25 ms space and a burst.
// Every length is taken within 25 %.
#include "acquisition/decoders/decoder_internal.h"

namespace kestrova::decode {
namespace {

// Frames are 108 ms apart; a gap of 10 ms still lies within one.
constexpr double kJoinGap = 10000;
constexpr double kLeaderMark = 9000, kCodeSpace = 4500, kRepeatSpace = 2250, kBitMark = 562.5, kOneSpace = 1687.5;

bool Near(double d, double nominal) { return d >= 0.75 * nominal && d <= 1.25 * nominal; }

}  // namespace

void DecodeNec(const TLineEdges& line, bool idle_high, std::vector<TAnnotation>& out) {
  const bool burst = !idle_high;
  const std::vector<double>& t = line.Times;
  const size_t n = t.size();
  // Bursts that follow an error closely (the rest of a frame that went wrong)
  // join it, so one bad frame gives one error; a leader starts afresh.
  auto error = [&](double a, double b, uint8_t why) {
    if (!out.empty() && out.back().Type == TAnnotationType::Error && out.back().Errors == why &&
        a - out.back().EndUs <= kJoinGap) {
      out.back().EndUs = b;
      return;
    }
    TAnnotation e;
    e.StartUs = a;
    e.EndUs = b;
    e.Errors = why;
    out.push_back(e);
  };
  size_t k = 0;  // a change that may start a leader burst
  while (k < n) {
    if (line.LevelAfter(k + 1) != burst) {
      ++k;
      continue;
    }
    const double a = t[k];
    // Changes k + 1, k + 2, ... end the burst, the space, the next burst...
    auto incomplete = [&] { error(a, std::max(a, line.EndUs), kDecodeIncomplete); };
    if (k + 2 >= n) return incomplete();
    if (!Near(t[k + 1] - a, kLeaderMark)) {
      error(a, t[k + 1], kDecodeTiming);
      k += 2;
      continue;
    }
    const double space = t[k + 2] - t[k + 1];
    if (Near(space, kRepeatSpace)) {
      if (k + 3 >= n) return incomplete();
      if (Near(t[k + 3] - t[k + 2], kBitMark)) {
        TAnnotation r;
        r.StartUs = a;
        r.EndUs = t[k + 3];
        r.Type = TAnnotationType::Repeat;
        out.push_back(r);
      } else {
        error(a, t[k + 3], kDecodeTiming);
      }
      k += 4;
      continue;
    }
    if (!Near(space, kCodeSpace)) {
      error(a, t[k + 2], kDecodeTiming);
      k += 2;
      continue;
    }
    size_t j = k + 2;  // the start of the next burst
    uint32_t bits = 0;
    bool ok = true;
    for (int i = 0; i < 32 && ok; ++i, j += 2) {
      if (j + 2 >= n) return incomplete();
      const double gap = t[j + 2] - t[j + 1];
      if (!Near(t[j + 1] - t[j], kBitMark) || !(Near(gap, kBitMark) || Near(gap, kOneSpace))) {
        error(a, t[j + 2], kDecodeTiming);
        ok = false;
      } else if (Near(gap, kOneSpace)) {
        bits |= uint32_t{1} << i;
      }
    }
    if (!ok) {
      k = j;
      continue;
    }
    if (j + 1 >= n) return incomplete();
    if (!Near(t[j + 1] - t[j], kBitMark)) {
      error(a, t[j + 1], kDecodeTiming);
      k = j + 2;
      continue;
    }
    const uint32_t b0 = bits & 0xFF, b1 = (bits >> 8) & 0xFF, b2 = (bits >> 16) & 0xFF, b3 = bits >> 24;
    TAnnotation c;
    c.StartUs = a;
    c.EndUs = t[j + 1];
    c.Type = TAnnotationType::Code;
    const bool extended = b1 != (~b0 & 0xFF);
    c.Value = extended ? b0 + 256 * b1 : b0;
    c.Value2 = b2;
    c.Flags = uint8_t((extended ? kAnnExtended : 0) | (b3 == (~b2 & 0xFF) ? kAnnValid : 0));
    out.push_back(c);
    k = j + 2;
  }
}

}  // namespace kestrova::decode
