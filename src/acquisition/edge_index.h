#pragma once
// Per-line edge index of a signal trace: for each of CTS, DSR, RI and DCD the
// times at which its recorded level changes, so that "which edges of DSR lie
// in [a, b]" or "the next edge of RI after t" cost a binary search and the
// edges found, however many records of other lines lie in between.
//
// Levels are the recorded ones (MSR bit set = 1), never the display's
// inversion. An edge is a record whose line bit differs from the record
// before it; it lies at that record's Time. Record 0 makes no edge: its
// level holds from before the trace on. The last record closes the trace
// (its State is no line value): it makes no edge, and the record before it
// lasts up to EndTime(). A trace of one record has no levels and no edges.
//
// Edges of a line alternate in direction, so edge j of line k is rising
// exactly when Rising(k, j) says; no level is stored per edge.
//
// Build it once per trace (reading every record); a trace that grew since,
// the same capture with records appended, is taken in by Extend, which reads
// only the new records. The index holds copies of the times: it does not
// refer to the trace after building.
//
// Use:
//   TEdgeIndex idx(trace);
//   auto [first, last] = idx.EdgesIn(kLineIndexDSR, a, b);   // edges j, first <= j < last
//   for (size_t j = first; j < last; ++j) use(idx.Edges(k)[j], idx.Rising(k, j));
//   std::optional<double> t = idx.NextEdge(k, t0);           // first edge after t0
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "acquisition/trace.h"

namespace kestrova {

// The four lines in row order (CTS, DSR, RI, DCD): index k, name, State bit.
constexpr int kLineCount = 4;
enum : int { kLineIndexCTS = 0, kLineIndexDSR = 1, kLineIndexRI = 2, kLineIndexDCD = 3 };
inline constexpr const char* kLineNames[kLineCount] = {"CTS", "DSR", "RI", "DCD"};
inline constexpr uint8_t kLineMasks[kLineCount] = {kLineCTS, kLineDSR, kLineRI, kLineDCD};

// The line byte of a record's State as every reader takes it: the low 8
// bits of State rounded to the nearest integer (halves to even).
uint8_t TraceStateByte(double state);

class TEdgeIndex {
 public:
  TEdgeIndex() = default;
  explicit TEdgeIndex(const TTrace& trace) { Extend(trace); }

  // Takes in the records appended to the trace since the index was built or
  // last extended; the earlier records must be unchanged. A trace shorter
  // than the one indexed is indexed anew.
  void Extend(const TTrace& trace);

  // The length of the trace indexed.
  size_t Records() const { return records_; }
  // Time of the last record (the end of the trace); 0 for an empty trace.
  double EndTime() const { return end_; }
  // False for a trace of fewer than two records: no line has a level then.
  bool HasLevels() const { return records_ >= 2; }

  // Level of line k from before the trace up to its first edge (record 0's
  // bit).
  bool InitialLevel(int k) const { return initial_[k]; }
  // Edge times of line k, in record order (ascending for a trace whose
  // times never decrease, which captures and trace files guarantee).
  const std::vector<double>& Edges(int k) const { return edges_[k]; }
  // Whether edge j of line k goes from 0 to 1.
  bool Rising(int k, size_t j) const { return initial_[k] == ((j & 1) != 0); }

  // Level of line k at time t: after every edge at or before t. InitialLevel
  // for a trace without levels.
  bool LevelAt(int k, double t) const;
  // Index of the first edge at or after t / after t (Edges(k).size() when
  // none).
  size_t FirstAtOrAfter(int k, double t) const;
  size_t FirstAfter(int k, double t) const;
  // Edges j of line k with a <= time <= b, as first <= j < last.
  std::pair<size_t, size_t> EdgesIn(int k, double a, double b) const {
    return {FirstAtOrAfter(k, a), FirstAfter(k, b)};
  }

  // The first edge of line k after t / the last one before t (strictly),
  // the edge nearest to t (the earlier one on a tie); nullopt without.
  std::optional<double> NextEdge(int k, double t) const;
  std::optional<double> PreviousEdge(int k, double t) const;
  std::optional<double> NearestEdge(int k, double t) const;

 private:
  size_t records_ = 0;
  double end_ = 0;
  std::array<bool, kLineCount> initial_{};
  std::array<std::vector<double>, kLineCount> edges_;
};

}  // namespace kestrova
