#include "acquisition/edge_index.h"

#include <gtest/gtest.h>

#include <random>

namespace kestrova {
namespace {

// CTS: up at 10, down at 20 (with a change-bit-only record at 12), up at 30;
// DSR high from record 0 and down at 30; closed at 40 with State 0.
TTrace Sample() {
  return TTrace({{0, 0x20}, {10, 0x31}, {12, 0x30}, {20, 0x21}, {30, 0x13}, {40, 0}});
}

TEST(EdgeIndex, EdgesAreChangesOfTheLineBitBetweenRecordsButTheClosingOne) {
  const TEdgeIndex idx(Sample());
  EXPECT_EQ(idx.Records(), 6u);
  EXPECT_EQ(idx.EndTime(), 40);
  EXPECT_TRUE(idx.HasLevels());
  EXPECT_EQ(idx.Edges(kLineIndexCTS), (std::vector<double>{10, 20, 30}));
  EXPECT_EQ(idx.Edges(kLineIndexDSR), (std::vector<double>{30}));
  EXPECT_TRUE(idx.Edges(kLineIndexRI).empty());
  EXPECT_TRUE(idx.Edges(kLineIndexDCD).empty());
  EXPECT_FALSE(idx.InitialLevel(kLineIndexCTS));
  EXPECT_TRUE(idx.InitialLevel(kLineIndexDSR));
  EXPECT_TRUE(idx.Rising(kLineIndexCTS, 0));
  EXPECT_FALSE(idx.Rising(kLineIndexCTS, 1));
  EXPECT_FALSE(idx.Rising(kLineIndexDSR, 0));
}

TEST(EdgeIndex, LevelsAndNeighbouringEdges) {
  const TEdgeIndex idx(Sample());
  const int c = kLineIndexCTS;
  struct Case {
    double t;
    bool level;
    std::optional<double> next, previous, nearest;
  } cases[] = {
      {-1, false, 10, std::nullopt, 10},
      {0, false, 10, std::nullopt, 10},
      {10, true, 20, std::nullopt, 10},  // on an edge: its new level; neither before nor after it
      {14, true, 20, 10, 10},
      {15, true, 20, 10, 10},            // a tie goes to the earlier edge
      {16, true, 20, 10, 20},
      {20, false, 30, 10, 20},
      {35, true, std::nullopt, 30, 30},
      {40, true, std::nullopt, 30, 30},  // the closing record makes no edge
  };
  for (const Case& k : cases) {
    EXPECT_EQ(idx.LevelAt(c, k.t), k.level) << k.t;
    EXPECT_EQ(idx.NextEdge(c, k.t), k.next) << k.t;
    EXPECT_EQ(idx.PreviousEdge(c, k.t), k.previous) << k.t;
    EXPECT_EQ(idx.NearestEdge(c, k.t), k.nearest) << k.t;
  }
  EXPECT_EQ(idx.NearestEdge(kLineIndexRI, 5), std::nullopt);
  EXPECT_EQ(idx.EdgesIn(c, 10, 20), (std::pair<size_t, size_t>{0, 2}));
  EXPECT_EQ(idx.EdgesIn(c, 10.5, 19.5), (std::pair<size_t, size_t>{1, 1}));
}

TEST(EdgeIndex, ShortTracesHaveNoLevels) {
  for (const TTrace& tr : {TTrace(), TTrace({{0, 0xF0}})}) {
    const TEdgeIndex idx(tr);
    EXPECT_FALSE(idx.HasLevels());
    EXPECT_EQ(idx.EndTime(), 0);
    for (int k = 0; k < kLineCount; ++k) EXPECT_TRUE(idx.Edges(k).empty());
  }
  // Two records: the first one's level lasts to the end, nothing changes.
  const TEdgeIndex two(TTrace({{0, 0x10}, {5, 0}}));
  EXPECT_TRUE(two.HasLevels());
  EXPECT_TRUE(two.LevelAt(kLineIndexCTS, 5));
  EXPECT_TRUE(two.Edges(kLineIndexCTS).empty());
}

TEST(EdgeIndex, ExtendingAGrowingTraceGivesTheIndexOfTheWhole) {
  std::mt19937 rng(3);
  TTrace tr;
  TEdgeIndex grown;
  double t = 0;
  for (int step = 0; step < 200; ++step) {
    const int n = int(rng() % 5);
    for (int i = 0; i < n; ++i) tr.Append({t += 1 + rng() % 3, double(rng() % 256)});
    grown.Extend(tr);
    const TEdgeIndex whole(tr);
    ASSERT_EQ(grown.Records(), whole.Records());
    ASSERT_EQ(grown.EndTime(), whole.EndTime());
    for (int k = 0; k < kLineCount; ++k) {
      ASSERT_EQ(grown.Edges(k), whole.Edges(k)) << step;
      ASSERT_EQ(grown.InitialLevel(k), whole.InitialLevel(k));
    }
  }
  // A shorter trace is a new one.
  tr.SetLength(3);
  grown.Extend(tr);
  EXPECT_EQ(grown.Edges(0), TEdgeIndex(tr).Edges(0));
  EXPECT_EQ(grown.Records(), 3u);
}

TEST(EdgeIndex, StateBytesRoundAsTheDiagramDoes) {
  EXPECT_EQ(TraceStateByte(16), 0x10);
  EXPECT_EQ(TraceStateByte(15.5), 16);  // halves to even
  EXPECT_EQ(TraceStateByte(16.5), 16);
  EXPECT_EQ(TraceStateByte(256 + 0x20), 0x20);
  EXPECT_EQ(TraceStateByte(std::nan("")), 0);
}

}  // namespace
}  // namespace kestrova
