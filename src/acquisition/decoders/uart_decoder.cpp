// Asynchronous serial frames: a start bit, 5 to 9 data bits from the least
// significant, an optional parity bit and the stop bits, each bit sampled at
// its middle as timed from the start edge.
#include <bit>
#include <cmath>
#include <limits>

#include "acquisition/decoders/decoder_internal.h"

namespace kestrova::decode {

double AutoBaud(const TLineEdges& line) {
  double shortest = std::numeric_limits<double>::infinity();
  for (size_t k = 1; k < line.Times.size(); ++k) shortest = std::min(shortest, line.Times[k] - line.Times[k - 1]);
  if (!(shortest > 0) || std::isinf(shortest)) return 0;
  static constexpr double kRates[] = {300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200};
  const double found = 1e6 / shortest;
  double best = kRates[0], best_ratio = std::numeric_limits<double>::infinity();
  for (double r : kRates) {
    const double ratio = found > r ? found / r : r / found;
    if (ratio < best_ratio) best = r, best_ratio = ratio;
  }
  return best;
}

void DecodeUart(const TLineEdges& line, const TUartOptions& o, std::vector<TAnnotation>& out) {
  const double bit = 1e6 / o.Baud;
  const bool idle = o.IdleHigh;
  const int parity_bits = o.Parity == TUartOptions::None ? 0 : 1;
  const int payload = o.Bits + parity_bits;  // bits after the start bit before the stop bits
  const int stop_samples = o.StopBits >= 2 ? 2 : 1;
  const double frame_bits = 1 + payload + o.StopBits;
  const std::vector<double>& t = line.Times;
  const size_t n = t.size();

  TLevelCursor level(line);
  size_t k = 0;  // the next change that can start a frame
  while (k < n) {
    // A start edge leaves the idle level.
    if (line.LevelAfter(k + 1) == idle) {
      ++k;
      continue;
    }
    const double t0 = t[k];
    if (k + 1 < n && t[k + 1] - t0 < bit / 4) {
      TAnnotation a;
      a.StartUs = t0;
      a.EndUs = t[k + 1];
      a.Errors = kDecodeGlitch;
      out.push_back(a);
      k += 2;
      continue;
    }
    const double last_sample = t0 + (payload + stop_samples + 0.5) * bit;
    if (last_sample > line.EndUs) {
      TAnnotation a;
      a.StartUs = t0;
      a.EndUs = std::max(t0, line.EndUs);
      a.Errors = kDecodeIncomplete;
      out.push_back(a);
      return;
    }
    uint32_t value = 0;
    bool any_mark = false;
    for (int i = 0; i < o.Bits; ++i) {
      const bool mark = level.At(t0 + (1 + i + 0.5) * bit) == idle;
      value |= uint32_t(mark) << i;
      any_mark |= mark;
    }
    uint8_t errors = 0;
    if (parity_bits) {
      const bool mark = level.At(t0 + (1 + o.Bits + 0.5) * bit) == idle;
      any_mark |= mark;
      const bool odd_ones = (std::popcount(value) + int(mark)) & 1;
      if (odd_ones != (o.Parity == TUartOptions::Odd)) errors |= kDecodeParity;
    }
    bool stop_ok = true;
    for (int s = 0; s < stop_samples; ++s) stop_ok &= level.At(t0 + (1 + payload + s + 0.5) * bit) == idle;
    TAnnotation a;
    a.StartUs = t0;
    if (!any_mark && !stop_ok) {
      // A break holds the space on past the frame: it lasts until the line
      // goes idle again.
      a.Type = TAnnotationType::Break;
      const size_t back = level.Passed();
      a.EndUs = back < n ? t[back] : line.EndUs;
      a.EndUs = std::max(a.EndUs, t0 + frame_bits * bit);
      out.push_back(a);
      k = back;
      continue;
    }
    if (!stop_ok) errors |= kDecodeFraming;
    a.Type = TAnnotationType::Byte;
    a.EndUs = t0 + frame_bits * bit;
    a.Value = value;
    a.Errors = errors;
    out.push_back(a);
    // Changes up to the last sample belong to this frame.
    k = level.Passed();
  }
}

}  // namespace kestrova::decode
