// A trace under construction drawn as it stands: the same pixels as the
// finished trace of those records closed at the prefix's end, while another
// thread goes on appending.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "display/diagram_renderer.h"

namespace kestrova {
namespace {

constexpr int32_t kH = 235;

// Switches on the grid, its captions, all four rows and both markers, so that a difference in any
// of them shows up when pixels are compared.
TDiagramSettings AllRows() {
  TDiagramSettings st;
  st.ShowGrid = st.VGridCap = true;
  st.VGridSp = 50;
  st.Enabled = {true, true, true, true};
  st.Colors = {clRed, clGreen, clBlue, clPurple};
  st.MarkerA = 30;
  st.MarkerB = 170;
  return st;
}

// Record i depends only on i, so a trace extended in several calls equals one filled in a single
// call. The times are multiples of 7.25 and rise strictly.
void AppendWave(TTrace& t, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) t.Append({i * 7.25, double((i * 37) & 0xF0)});
}

// Bytes that Paint leaves alone keep the value 0xEE, which the growing-trace test looks for.
std::vector<uint8_t> Pixels(const TDiagramRenderer& r, int64_t x0, int32_t w) {
  std::vector<uint8_t> px(size_t(w) * kH, 0xEE);
  r.Paint(x0, w, kH, px.data(), w);
  return px;
}

TEST(LiveRender, APrefixDrawsAsTheFinishedTraceOfItsRecords) {
  TTrace growing;
  AppendWave(growing, 0, 40);
  const struct {
    size_t records;
    // The end may fall on the last record itself: record 1 is at 7.25, the end given in the third
    // row.
    double end;
  } rows[] = {{1, 0}, {1, 123.4}, {2, 7.25}, {25, 200}, {40, 290}};
  for (const auto& row : rows) {
    TTrace finished;
    for (size_t i = 0; i < row.records; ++i) finished.Append(growing[i]);
    finished.Append({row.end, 0});
    // The growing trace holds 40 records in every row, so drawing must ignore those past the
    // prefix.
    const TTracePrefix prefix{row.records, row.end};
    TTraceFacts facts;
    ExtendFacts(facts, growing, row.records);
    // The facts are optional: with them or with a null pointer the pixels must be the same.
    const TDiagramRenderer live(growing, AllRows(), &facts, &prefix), live_unexamined(growing, AllRows(), nullptr, &prefix);
    const TDiagramRenderer whole(finished, AllRows());
    ASSERT_EQ(live.Width(), whole.Width()) << row.records;
    // The row that ends at time 0 can have no width, so at least one column is painted.
    const int32_t w = int32_t(std::max<int64_t>(whole.Width(), 1));
    EXPECT_EQ(Pixels(live, 0, w), Pixels(whole, 0, w)) << row.records;
    EXPECT_EQ(Pixels(live_unexamined, 0, w), Pixels(whole, 0, w)) << row.records;
  }
}

TEST(LiveRender, FactsExtendedStepByStepEqualOneExamination) {
  TTrace t;
  TTraceFacts step;
  // The sizes stop both inside a chunk and exactly at the end of one, so extending has to resume
  // correctly from either place.
  for (size_t n : {size_t{1}, size_t{5}, TTrace::kChunkSize + 3, 2 * TTrace::kChunkSize}) {
    AppendWave(t, t.size(), n);
    ExtendFacts(step, t, n);
  }
  TTraceFacts once;
  ExtendFacts(once, t, t.size());
  EXPECT_EQ(step.Size, t.size());
  EXPECT_EQ(step.Lo, once.Lo);
  EXPECT_EQ(step.Hi, once.Hi);
  EXPECT_EQ(step.Ordered, once.Ordered);
  t.Append({1.0, 0});  // a time that goes back
  ExtendFacts(step, t, t.size());
  EXPECT_FALSE(step.Ordered);
}

// Views painted on one thread while another appends: each stays the picture
// of the prefix it was made for.
TEST(LiveRender, PaintsItsPrefixWhileTheTraceGrows) {
  TTrace t;
  AppendWave(t, 0, 100);
  std::atomic<bool> done{false};
  std::thread writer([&] {
    AppendWave(t, 100, 300000);
    done = true;
  });
  TTraceFacts facts;
  int views = 0;
  while (!done || views == 0) {
    // The size is read once and used for the facts, the prefix and its end time, since the writer
    // may append between two reads. The 100 records added before the thread starts keep n - 1
    // valid.
    const size_t n = t.size();
    ExtendFacts(facts, t, n);
    const TTracePrefix prefix{n, t[n - 1].Time + 3};
    const TDiagramRenderer r(t, AllRows(), &facts, &prefix);
    ASSERT_FALSE(r.Failure());
    // Looks at the last 1000 columns, next to where records are being added, or starts at column 0
    // if the picture is narrower.
    const int64_t x0 = std::max<int64_t>(0, r.Width() - 1000);
    const std::vector<uint8_t> px = Pixels(r, x0, 1000);
    ASSERT_NE(px[size_t(kH / 2) * 1000], 0xEE) << "painted";
    ++views;
  }
  writer.join();
  EXPECT_GT(views, 0);
}

}  // namespace
}  // namespace kestrova
