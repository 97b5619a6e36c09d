// The measure command: the figures of the core for the span asked, as JSON
// with its exact fields and as a table; the ends clipped to the trace.
#include <gtest/gtest.h>

#include "cli/cli.h"
#include "cli_fixture.h"
#include "display/measurements.h"
#include "platform/numeric.h"

namespace kestrova::cli {
namespace {

// Runs the measure command through Cli on small trace files and checks the exit code and what
// lands in out and err. Square writes the trace that the measuring tests share. The JSON of one
// span is compared with a literal; the span options are compared with MeasureJson of figures taken
// straight from MeasureSpan, so command and core have to agree. The table and the refusal of
// unreadable files have tests of their own.
class CliMeasureTest : public ::testing::Test, public CliFixture {
 protected:
  // CTS up at 10, 30, 50 and down at 20, 40; closed at 60.
  std::string Square() {
    // The state column has to agree with the levels beside it: 17 is 0x10 + 1, and 0x10 is the CTS
    // bit, while 1 sets no line bit.
    return Write("sq.csv",
                 "time_us,state,CTS,DSR,RI,DCD\n0,0,0,0,0,0\n10,17,1,0,0,0\n20,1,0,0,0,0\n30,17,1,0,0,0\n"
                 "40,1,0,0,0,0\n50,17,1,0,0,0\n60,0,0,0,0,0\n");
  }
};

TEST_F(CliMeasureTest, JsonHasTheFieldsInOrderWithNullsAndShortestNumbers) {
  // Edges on both ends of the span count: CTS rises at 10 and 30 and falls at 20 and 40. High time
  // is 10 + 10 of 30 µs, so duty is 20/30, and the rises 20 µs apart give 50000 Hz.
  ASSERT_EQ(Cli({"measure", Square(), "--from", "10", "--to", "40", "--json"}), kExitOk) << err;
  // A line without edges has no complete pulse, so its pulse and period figures are null, while
  // duty is still a number, 0.
  const std::string quiet =
      "{\"rising\": 0, \"falling\": 0, \"high_us\": 0, \"low_us\": 30, \"duty\": 0, \"period_us\": null, "
      "\"frequency_hz\": null, \"high_pulses\": 0, \"high_min_us\": null, \"high_max_us\": null, "
      "\"high_mean_us\": null, \"low_pulses\": 0, \"low_min_us\": null, \"low_max_us\": null, "
      "\"low_mean_us\": null}";
  EXPECT_EQ(out,
            "{\"from_us\": 10, \"to_us\": 40, \"span_us\": 30, \"span_hz\": 33333.333333333336, \"lines\": {"
            "\"CTS\": {\"rising\": 2, \"falling\": 2, \"high_us\": 20, \"low_us\": 10, \"duty\": 0.6666666666666666, "
            "\"period_us\": 20, \"frequency_hz\": 50000, \"high_pulses\": 2, \"high_min_us\": 10, "
            "\"high_max_us\": 10, \"high_mean_us\": 10, \"low_pulses\": 1, \"low_min_us\": 10, "
            "\"low_max_us\": 10, \"low_mean_us\": 10}, "
            "\"DSR\": " + quiet + ", \"RI\": " + quiet + ", \"DCD\": " + quiet + "}}\n");
  EXPECT_TRUE(err.empty());
}

TEST_F(CliMeasureTest, SpanDefaultsToTheWholeTraceAndIsClippedToIt) {
  const std::string trace = Square();
  const TEdgeIndex idx(ReadTraceFile(trace));
  const struct {
    std::vector<std::string> span;
    double from, to;
  } cases[] = {
      {{}, 0, 60},
      {{"--from", "45"}, 45, 60},
      {{"--to", "1000"}, 0, 60},
      {{"--from", "70", "--to", "80"}, 60, 60},
      {{"--from", "12,5", "--to", "2.5e1"}, 12.5, 25},
      {{"--from=30", "--to=30"}, 30, 30},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"measure", trace, "--json"};
    args.insert(args.end(), c.span.begin(), c.span.end());
    ASSERT_EQ(Cli(args), kExitOk) << err;
    // The wanted ends already lie within the trace, 60 and 60 for 70 to 80, so the next two checks
    // show that MeasureSpan leaves them alone.
    const TSpanFigures want = MeasureSpan(idx, c.from, c.to);
    EXPECT_EQ(want.FromUs, c.from);
    EXPECT_EQ(want.ToUs, c.to);
    EXPECT_EQ(out, MeasureJson(want) + "\n") << c.from;
  }
  // A span of no length has nothing to divide by, hence null for both quotients.
  ASSERT_EQ(Cli({"measure", trace, "--from", "30", "--to", "30", "--json"}), kExitOk);
  EXPECT_NE(out.find("\"span_us\": 0, \"span_hz\": null"), std::string::npos) << out;
  EXPECT_NE(out.find("\"duty\": null"), std::string::npos) << out;
}

TEST_F(CliMeasureTest, TableByDefault) {
  const char old = DecimalSeparator();
  SetDecimalSeparator(',');
  const int code = Cli({"measure", Square(), "--from", "10", "--to", "40"});
  // Restored before the first assertion, since a failing ASSERT leaves the test at once and the
  // comma would stay for later tests.
  SetDecimalSeparator(old);
  ASSERT_EQ(code, kExitOk) << err;
  EXPECT_EQ(out.substr(0, out.find('\n')), "Отрезок: 10 мкс … 40 мкс, длина 30 мкс (33,3333 кГц)");
  EXPECT_NE(out.find("\n                   CTS      DSR     RI      DCD\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\nЗаполнение         66,67 %  0 %     0 %     0 %\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\nЧастота            50 кГц   —       —       —\n"), std::string::npos) << out;
}

TEST_F(CliMeasureTest, FileThatCannotBeReadGivesExitCode1) {
  const struct {
    std::string path;
  } cases[] = {{Path("missing.csv")}, {Write("bad.csv", "time_us,state\n0,0\n-5,1\n")}, {Write("junk.vcd", "$var")}};
  for (const auto& c : cases) {
    EXPECT_EQ(Cli({"measure", c.path, "--json"}), kExitFailure) << c.path;
    EXPECT_TRUE(out.empty()) << out;
    EXPECT_EQ(err.rfind("Ошибка: ", 0), 0u) << err;
  }
}

}  // namespace
}  // namespace kestrova::cli
