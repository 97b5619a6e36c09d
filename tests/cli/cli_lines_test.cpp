// --lines: a VCD file whose signals are named otherwise, drawn by choosing
// them for CTS, DSR, RI and DCD.
#include <gtest/gtest.h>

#include <cstdlib>

#include "cli/cli.h"
#include "cli/cli_lines.h"
#include "cli_fixture.h"
#include "display/diagram_renderer.h"
#include "display/display_settings.h"
#include "export/picture_file.h"

namespace kestrova::cli {
namespace {

// As sigrok-cli writes its demo driver's logic channels.
const char* kDemoVcd =
    "$date today $end\n$version libsigrok 0.5.2 $end\n$timescale 1 us $end\n$scope module libsigrok $end\n"
    "$var wire 1 ! D0 $end\n$var wire 1 \" D1 $end\n$var wire 1 # D2 $end\n$var wire 1 $ D3 $end\n"
    "$upscope $end\n$enddefinitions $end\n"
    "#0 1! 0\" 0# 1$\n#5 0! 1\" 1# 0$\n#20 1! 0\" 1$\n#25 1\"\n#40 0!\n#150\n";

// Compares pictures by making a second one straight from the core functions, so the tests need no
// stored image and follow any change in the drawing itself.
class CliLinesTest : public ::testing::Test, public CliFixture {
 protected:
  // The render's picture is the window's for the same choice.
  void ExpectWindowPicture(const std::string& trace, const TVcdLineChoice& lines) {
    // The size and scale passed here have to match what render uses when given no size options; if
    // those defaults change, these numbers must too.
    SavePicture(RenderBitmap(ReadTraceFile(trace, lines), DefaultDisplaySettings(), 235), Path("want.bmp"), 3);
    // The files are compared byte for byte. Callers assert the exit code first, or a picture left
    // by an earlier run could be compared.
    EXPECT_EQ(Read(Path("got.bmp")), Read(Path("want.bmp")));
  }
};

TEST(CliLinesParseTest, FourNamesOrDashes) {
  // The places stand for CTS, DSR, RI and DCD in that order. A dash becomes an empty name, meaning
  // no signal, and spaces around a name are dropped.
  const struct {
    const char* text;
    TVcdLineChoice want;
  } good[] = {
      {"D0,D1,D2,D3", {"D0", "D1", "D2", "D3"}},
      {"-,top.com2.CTS,-,-", {"", "top.com2.CTS", "", ""}},
      {" a , b ,c,d ", {"a", "b", "c", "d"}},
      {"-,-,-,-", {"", "", "", ""}},
  };
  for (const auto& c : good) EXPECT_EQ(ParseLinesOption(c.text), c.want) << c.text;
  // An empty place is an error, not a dash: "D0,D1,D2," has four places but the last is blank.
  // Three or five names are refused as well.
  for (const char* bad : {"", "D0", "D0,D1,D2", "D0,D1,D2,D3,D4", "D0,,D2,D3", "D0,D1,D2,", ",D1,D2,D3"})
    EXPECT_THROW(ParseLinesOption(bad), EUsageError) << bad;
}

TEST_F(CliLinesTest, RenderTakesTheChosenSignals) {
  const std::string trace = Write("demo.vcd", kDemoVcd);
  ASSERT_EQ(Cli({"render", trace, "--lines", "D0,D1,D2,D3", "-o", Path("got.bmp")}), kExitOk) << err;
  ExpectWindowPicture(trace, {"D0", "D1", "D2", "D3"});
  // A signal can also be named with its scope or in another letter case. The expected picture uses
  // the plain names D3 and D0, so both spellings must find the same signals.
  ASSERT_EQ(Cli({"render", trace, "--lines=-,libsigrok.D3,-,d0", "-o", Path("got.bmp")}), kExitOk) << err;
  ExpectWindowPicture(trace, {"", "D3", "", "D0"});
}

TEST_F(CliLinesTest, MeasureTakesTheChosenSignals) {
  const std::string trace = Write("demo.vcd", kDemoVcd);
  // D0 is already high at time 0, which counts as no rise, and falls at 5 and 40 µs. D1 falls
  // once, at 20 µs.
  ASSERT_EQ(Cli({"measure", trace, "--json", "--lines", "D0,-,-,D1"}), kExitOk) << err;
  // D0 rises at 20 µs, D1 at 5 and 25 µs; the lines left out stay low.
  EXPECT_NE(out.find("\"CTS\": {\"rising\": 1, \"falling\": 2"), std::string::npos) << out;
  EXPECT_NE(out.find("\"DSR\": {\"rising\": 0, \"falling\": 0"), std::string::npos) << out;
  EXPECT_NE(out.find("\"DCD\": {\"rising\": 2, \"falling\": 1"), std::string::npos) << out;
  EXPECT_EQ(Cli({"measure", trace}), kExitFailure);
  // The message offers a ready option built from the file's own names.
  EXPECT_NE(err.find("--lines D0,D1,D2,D3"), std::string::npos) << err;
  EXPECT_EQ(Cli({"measure", "--help"}), kExitOk);
  EXPECT_NE(out.find("--lines A,B,C,D"), std::string::npos) << out;
}

TEST_F(CliLinesTest, UnchosenOrWronglyChosenSignalsAreRefused) {
  const std::string demo = Write("demo.vcd", kDemoVcd);
  // Without a choice the file's signals are listed with an example.
  EXPECT_EQ(Cli({"render", demo, "-o", Path("got.bmp")}), kExitFailure);
  EXPECT_NE(err.find("нет сигналов CTS, DSR, RI, DCD"), std::string::npos) << err;
  EXPECT_NE(err.find("D0, D1, D2, D3"), std::string::npos) << err;
  EXPECT_NE(err.find("--lines D0,D1,D2,D3"), std::string::npos) << err;
  // Four names are valid syntax, so an unknown one is found only once the file is read, and the
  // exit code is that of a failure.
  EXPECT_EQ(Cli({"render", demo, "--lines", "D0,D1,D2,D9", "-o", Path("got.bmp")}), kExitFailure);
  EXPECT_NE(err.find("«D9»"), std::string::npos) << err;

  // Both scopes hold a signal called CTS, so the bare name does not tell which is meant, and the
  // message must list the scopes and give an example with full names.
  const std::string two = Write("two.vcd",
                                "$timescale 1 us $end\n$scope module top $end\n"
                                "$scope module com1 $end\n$var wire 1 a CTS $end\n$upscope $end\n"
                                "$scope module com2 $end\n$var wire 1 b CTS $end\n$upscope $end\n$upscope $end\n"
                                "$enddefinitions $end\n#0\n0a\n1b\n#10\n");
  EXPECT_EQ(Cli({"render", two, "-o", Path("got.bmp")}), kExitFailure);
  EXPECT_NE(err.find("top.com1, top.com2"), std::string::npos) << err;
  EXPECT_NE(err.find("--lines top.com1.CTS,top.com2.CTS,-,-"), std::string::npos) << err;
  // The end of the full name is enough when only one signal fits; top can be left out.
  EXPECT_EQ(Cli({"render", two, "--lines", "com2.CTS,-,-,-", "-o", Path("got.bmp")}), kExitOk) << err;

  // The CSV already has the four lines under their own names, so a choice is refused rather than
  // ignored.
  const std::string csv = Write("t.csv", "time_us,state,CTS,DSR,RI,DCD\n0,0,0,0,0,0\n5,0,0,0,0,0\n");
  EXPECT_EQ(Cli({"render", csv, "--lines", "D0,D1,D2,D3", "-o", Path("got.bmp")}), kExitFailure);
  EXPECT_NE(err.find("только у файла VCD"), std::string::npos) << err;

  // Two names break the syntax of the option itself, which makes this a usage error, unlike the D9
  // case.
  EXPECT_EQ(Cli({"render", demo, "--lines", "D0,D1", "-o", Path("got.bmp")}), kExitUsage);
  EXPECT_NE(err.find("--lines"), std::string::npos) << err;
  EXPECT_EQ(Cli({"render", "--help"}), kExitOk);
  EXPECT_NE(out.find("--lines A,B,C,D"), std::string::npos) << out;
}

// A capture of sigrok's own demo driver, channels D0..D3 at its defaults.
TEST_F(CliLinesTest, SigrokDemoCaptureRenders) {
  // The tool is optional on the machine, so its absence skips the test instead of failing it.
  if (std::system("command -v sigrok-cli >/dev/null 2>&1") != 0) GTEST_SKIP() << "sigrok-cli is not installed; skipped";
  const std::string trace = Path("sigrok.vcd");
  // The quotes keep a temporary folder with spaces in its name as one word for the shell.
  const std::string cmd = "sigrok-cli -d demo --channels D0,D1,D2,D3 --samples 2000 -O vcd > '" + trace + "' 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  ASSERT_EQ(Cli({"render", trace, "--lines", "D0,D1,D2,D3", "-o", Path("got.bmp")}), kExitOk) << err;
  const TTrace t = ReadTraceFile(trace, TVcdLineChoice{"D0", "D1", "D2", "D3"});
  // A trace with hardly any points would draw the same in both pictures and prove nothing, so some
  // real changes are required.
  EXPECT_GT(t.size(), 10u);
  // Each sample lasts 5 µs, so the trace must reach 2000 × 5 = 10,000 µs, even if no line changes
  // at the very end.
  EXPECT_EQ(t.back().Time, 10000);  // 2000 samples at 200 kHz
  ExpectWindowPicture(trace, {"D0", "D1", "D2", "D3"});
}

}  // namespace
}  // namespace kestrova::cli
