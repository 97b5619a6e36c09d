// The trace as a growable array, and read by another thread while it grows.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "acquisition/trace.h"

namespace kestrova {
namespace {

TEST(Trace, GrowsAcrossChunksAndShrinks) {
  for (const bool huge_pages : {false, true}) {
    SCOPED_TRACE(huge_pages ? "huge pages" : "small pages");
    TTrace tr;
    if (huge_pages) tr.PreferHugePages();
    EXPECT_TRUE(tr.empty());
    const size_t n = 2 * TTrace::kChunkSize + 5;
    for (size_t i = 0; i < n; ++i) tr.Append({double(i), double(i & 0xFF)});
    ASSERT_EQ(tr.size(), n);
    EXPECT_EQ(tr[TTrace::kChunkSize].Time, double(TTrace::kChunkSize));
    EXPECT_EQ(tr.back().Time, double(n - 1));
    tr.SetLength(3);
    EXPECT_EQ(tr.size(), 3u);
    EXPECT_LE(tr.capacity(), 2 * TTrace::kChunkSize);
    tr.SetLength(5);
    EXPECT_EQ(tr[4].Time, 0.0);  // grown records are zero
    // Growing again over what was given back, and further.
    for (size_t i = 5; i < 2 * n; ++i) tr.Append({double(i), 0});
    size_t wrong = 0;
    for (size_t i = 5; i < 2 * n; ++i) wrong += tr[i].Time != double(i);
    EXPECT_EQ(wrong, 0u);
    TTrace moved = std::move(tr);
    EXPECT_EQ(moved.size(), 2 * n);
    EXPECT_EQ(tr.size(), 0u);
    EXPECT_FALSE(tr.TryReserve(TTrace::kMaxRecords + 1));
  }
}

TEST(Trace, CapacityLimitRefusesWithoutLosingRecords) {
  TTrace tr;
  tr.SetCapacityLimit(3);
  EXPECT_TRUE(tr.TryReserve(3));
  EXPECT_FALSE(tr.TryReserve(4));
  tr.Append({1, 1});
  EXPECT_EQ(tr.size(), 1u);
}

// A reader polls the length while the writer appends a million records over
// many chunks: every record below the length it sees is complete, and the
// stored ones never move.
TEST(Trace, ReaderSeesCompleteRecordsWhileItGrows) {
  TTrace tr;
  const size_t n = 1000000;
  std::atomic<bool> done{false};
  std::atomic<size_t> bad{0}, looks{0};
  std::thread reader([&] {
    const TTraceRecord* first = nullptr;
    while (!done.load()) {
      const size_t seen = tr.size();
      if (seen == 0) continue;
      if (!first) first = &tr[0];
      if (&tr[0] != first) ++bad;
      // The newest record and a few older ones hold what the writer put there.
      for (size_t i : {seen - 1, seen / 2, size_t{0}})
        if (tr[i].Time != double(i) || tr[i].State != double(i % 251)) ++bad;
      ++looks;
    }
  });
  for (size_t i = 0; i < n; ++i) tr.Append({double(i), double(i % 251)});
  done = true;
  reader.join();
  EXPECT_EQ(bad.load(), 0u);
  EXPECT_GT(looks.load(), 0u);
  EXPECT_EQ(tr.size(), n);
}

}  // namespace
}  // namespace kestrova
