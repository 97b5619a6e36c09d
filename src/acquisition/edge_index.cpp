#include "acquisition/edge_index.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

uint8_t TraceStateByte(double state) {
  // Captures and trace files hold whole numbers; this path spares them a
  // library call per record.
  if (state >= 0 && state < 256) {
    const int whole = static_cast<int>(state);
    if (whole == state) return static_cast<uint8_t>(whole);
  }
  // A state that cannot be rounded (never from a capture or a trace file)
  // reads as all lines low rather than failing a query.
  if (!(std::fabs(state) < 9.2e18)) return 0;
  return static_cast<uint8_t>(std::llrint(state) & 0xFF);
}

void TEdgeIndex::Extend(const TTrace& trace) {
  const size_t n = trace.size();
  if (n < records_) *this = TEdgeIndex();
  if (n == 0) return;
  if (records_ == 0) {
    const uint8_t first = TraceStateByte(trace[0].State);
    for (int k = 0; k < kLineCount; ++k) initial_[k] = (first & kLineMasks[k]) != 0;
  }
  // The record that closed the trace before is a line value now; the new
  // last record closes it.
  const size_t from = std::max<size_t>(records_ == 0 ? 1 : records_ - 1, 1);
  if (from < n - 1) {
    // Two passes without a branch per record: count the edges of each line,
    // then write them into storage of that size. Random edges would make a
    // test per record and line mispredict half the time.
    std::array<size_t, kLineCount> count{};
    uint8_t prev = TraceStateByte(trace[from - 1].State);
    for (size_t i = from; i + 1 < n; ++i) {
      const uint8_t cur = TraceStateByte(trace[i].State);
      const unsigned changed = unsigned(cur ^ prev) >> 4;
      for (int k = 0; k < kLineCount; ++k) count[k] += (changed >> k) & 1;
      prev = cur;
    }
    std::array<size_t, kLineCount> at;
    for (int k = 0; k < kLineCount; ++k) {
      at[k] = edges_[k].size();
      edges_[k].resize(at[k] + count[k] + 1);  // a spare slot takes the writes of records without an edge
    }
    double* o0 = edges_[0].data() + at[0];
    double* o1 = edges_[1].data() + at[1];
    double* o2 = edges_[2].data() + at[2];
    double* o3 = edges_[3].data() + at[3];
    prev = TraceStateByte(trace[from - 1].State);
    for (size_t i = from; i + 1 < n; ++i) {
      const uint8_t cur = TraceStateByte(trace[i].State);
      const unsigned changed = unsigned(cur ^ prev) >> 4;
      const double t = trace[i].Time;
      *o0 = t;
      o0 += changed & 1;
      *o1 = t;
      o1 += (changed >> 1) & 1;
      *o2 = t;
      o2 += (changed >> 2) & 1;
      *o3 = t;
      o3 += (changed >> 3) & 1;
      prev = cur;
    }
    for (int k = 0; k < kLineCount; ++k) edges_[k].pop_back();
  }
  records_ = n;
  end_ = trace.back().Time;
}

bool TEdgeIndex::LevelAt(int k, double t) const {
  const bool flipped = (FirstAfter(k, t) & 1) != 0;
  return initial_[k] != flipped;
}

size_t TEdgeIndex::FirstAtOrAfter(int k, double t) const {
  const std::vector<double>& e = edges_[k];
  return size_t(std::lower_bound(e.begin(), e.end(), t) - e.begin());
}

size_t TEdgeIndex::FirstAfter(int k, double t) const {
  const std::vector<double>& e = edges_[k];
  return size_t(std::upper_bound(e.begin(), e.end(), t) - e.begin());
}

std::optional<double> TEdgeIndex::NextEdge(int k, double t) const {
  const size_t j = FirstAfter(k, t);
  if (j == edges_[k].size()) return std::nullopt;
  return edges_[k][j];
}

std::optional<double> TEdgeIndex::PreviousEdge(int k, double t) const {
  const size_t j = FirstAtOrAfter(k, t);
  if (j == 0) return std::nullopt;
  return edges_[k][j - 1];
}

std::optional<double> TEdgeIndex::NearestEdge(int k, double t) const {
  const std::vector<double>& e = edges_[k];
  const size_t j = FirstAtOrAfter(k, t);
  if (j == e.size()) return j == 0 ? std::nullopt : std::optional<double>(e[j - 1]);
  if (j == 0 || e[j] - t < t - e[j - 1]) return e[j];
  return e[j - 1];
}

}  // namespace kestrova
