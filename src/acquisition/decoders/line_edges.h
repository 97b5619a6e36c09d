#pragma once
// One line of a trace as the decoders read it: its level before the first
// change, the times of its changes, and the end of the trace. The level
// before the first record is that record's; the closing record makes no
// change.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "acquisition/trace.h"

namespace kestrova::decode {

struct TLineEdges {
  bool First = false;
  std::vector<double> Times;
  double EndUs = 0;

  // The level after the first k changes.
  bool LevelAfter(size_t k) const { return First != bool(k & 1); }
  size_t Count() const { return Times.size(); }
};

TLineEdges LineEdges(const TTrace& trace, uint8_t mask);

// The level of a line at times that never decrease: a change at t counts
// at t.
class TLevelCursor {
 public:
  explicit TLevelCursor(const TLineEdges& e) : e_(e) {}
  bool At(double t) {
    while (k_ < e_.Times.size() && e_.Times[k_] <= t) ++k_;
    return e_.LevelAfter(k_);
  }
  // Changes up to and including the last At.
  size_t Passed() const { return k_; }

 private:
  const TLineEdges& e_;
  size_t k_ = 0;
};

}  // namespace kestrova::decode
