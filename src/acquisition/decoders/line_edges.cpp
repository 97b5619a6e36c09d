/*
 * Reduces a trace to a first level and the times it flips, rounding each State before masking it.
 */
#include "acquisition/decoders/line_edges.h"

#include <cmath>

namespace kestrova::decode {

TLineEdges LineEdges(const TTrace& trace, uint8_t mask) {
  TLineEdges e;
  const size_t n = trace.size();
  if (n == 0) return e;
  e.EndUs = trace.back().Time;
  auto level = [&](size_t i) { return (uint32_t(std::lrint(trace[i].State)) & mask) != 0; };
  bool prev = e.First = level(0);
  // The last record gives only the end time, never an edge.
  for (size_t i = 1; i + 1 < n; ++i) {
    const bool v = level(i);
    if (v != prev) e.Times.push_back(trace[i].Time);
    prev = v;
  }
  return e;
}

}  // namespace kestrova::decode
