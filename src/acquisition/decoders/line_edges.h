#pragma once
// One line of a trace as the decoders read it, from the trace's edge index:
// its level before the first edge, its edge times and the end of the trace.
#include <cstddef>
#include <vector>

#include "acquisition/edge_index.h"

namespace kestrova::decode {

struct TLineEdges {
  TLineEdges(const TEdgeIndex& index, int k)
      : First(index.InitialLevel(k)), Times(index.Edges(k)), EndUs(index.EndTime()) {}

  bool First;
  const std::vector<double>& Times;
  double EndUs;

  // The level after the first k edges.
  bool LevelAfter(size_t k) const { return First != bool(k & 1); }
  size_t Count() const { return Times.size(); }
};

// The level of a line at times that never decrease: an edge at t counts
// at t.
class TLevelCursor {
 public:
  explicit TLevelCursor(const TLineEdges& e) : e_(e) {}
  bool At(double t) {
    while (k_ < e_.Times.size() && e_.Times[k_] <= t) ++k_;
    return e_.LevelAfter(k_);
  }
  // Edges up to and including the last At.
  size_t Passed() const { return k_; }

 private:
  const TLineEdges& e_;
  size_t k_ = 0;
};

}  // namespace kestrova::decode
