// Argument handling: what is accepted, what is refused with the usage text,
// and how the real capture path is chosen.
#include <gtest/gtest.h>

#include "cli/cli.h"
#include "cli_fixture.h"

namespace kestrova::cli {
namespace {

// Joins the gtest fixture with the command-line helpers, so tests can write input files, run the
// program with Cli and look at `out` and `err` directly.
class CliArgsTest : public ::testing::Test, public CliFixture {};

TEST_F(CliArgsTest, BadArgumentsGiveTheUsageAndExitCode2AndWriteNothing) {
  // Both input files are well formed, so a case that uses them can be refused for its arguments
  // alone.
  const std::string wave = Write("w.txt", "1100ms CTS\n");
  const std::string trace = Write("t.csv", "time_us,state,CTS,DSR,RI,DCD\n0,0,0,0,0,0\n5,0,0,0,0,0\n");
  const std::string csv = Path("out.csv"), bmp = Path("out.bmp");
  const struct {
    // The values sit just past what is accepted: 0 and 1000001 ms around the range 1 to 1000000,
    // "3F8" without a hexadecimal prefix, "$3F8 " with a trailing space, and 2147483648, one more
    // than a signed 32-bit number holds. An empty value is refused like a malformed one.
    std::vector<std::string> args;
    // Usually the option at fault or a word of the Russian message, so the test shows that the
    // refusal had the intended reason and not just any.
    const char* says;  // part of the message
  } cases[] = {
      {{"frobnicate"}, "неизвестная команда"},
      {{"capture"}, "-o"},
      {{"capture", "--simulate", wave}, "-o"},
      {{"capture", "-o", Path("out.txt")}, ".vcd или .csv"},
      {{"capture", "-o"}, "нужно значение"},
      {{"capture", "--port", "COM5", "-o", csv}, "--port"},
      {{"capture", "--port", "LPT1", "-o", csv}, "--port"},
      {{"capture", "--address", "3F8", "-o", csv}, "--address"},
      {{"capture", "--address", "$3F8 ", "-o", csv}, "--address"},
      {{"capture", "--address", "", "-o", csv}, "--address"},
      {{"capture", "--time", "0", "-o", csv}, "--time"},
      {{"capture", "--time", "1000001", "-o", csv}, "--time"},
      {{"capture", "--time", "10.5", "-o", csv}, "--time"},
      {{"capture", "--time", "-10", "-o", csv}, "--time"},
      {{"capture", "-o", csv, "--time"}, "нужно значение"},
      {{"capture", "--time", "5", "--time=6", "-o", csv}, "дважды"},
      {{"capture", "--trigger", "CTS,XYZ", "-o", csv}, "--trigger"},
      {{"capture", "--trigger", "", "-o", csv}, "--trigger"},
      {{"capture", "--trigger", "CTS,", "-o", csv}, "--trigger"},
      {{"capture", "--trigger", "none,DCD", "-o", csv}, "--trigger"},
      {{"capture", "--hold", "CTS", "-o", csv}, "--hold"},
      {{"capture", "--tsc=1", "-o", csv}, "--tsc"},
      {{"capture", "--simulate", wave, "--device", "/dev/ttyUSB0", "-o", csv}, "--device"},
      {{"capture", "--bogus", "-o", csv}, "--bogus"},
      {{"capture", "extra", "-o", csv}, "extra"},
      {{"render"}, "файл трассы"},
      {{"render", trace}, "-o"},
      {{"render", trace, "-o", Path("out.tif")}, ".svg"},
      {{"render", trace, "-o", Path("out")}, ".jpg"},
      {{"render", trace, trace, "-o", bmp}, "лишний"},
      {{"render", trace, "--height", "0", "-o", bmp}, "--height"},
      {{"render", trace, "--height", "-5", "-o", bmp}, "--height"},
      {{"render", trace, "--marker-a", "2147483648", "-o", bmp}, "--marker-a"},
      {{"render", trace, "--marker-b", "x", "-o", bmp}, "--marker-b"},
      {{"render", trace, "-o", bmp, "--ini"}, "нужно значение"},
      {{"render", trace, "--time", "5", "-o", bmp}, "--time"},
      {{"measure"}, "файл трассы"},
      {{"measure", trace, trace}, "лишний"},
      {{"measure", trace, "--from", "50", "--to", "40"}, "--from больше"},
      {{"measure", trace, "--from", "-1"}, "отрицательным"},
      {{"measure", trace, "--to", "-0.5"}, "отрицательным"},
      {{"measure", trace, "--to", "abc"}, "десятичное"},
      {{"measure", trace, "--from", "1x"}, "десятичное"},
      {{"measure", trace, "--from", "0x10"}, "десятичное"},
      {{"measure", trace, "--to", "inf"}, "десятичное"},
      {{"measure", trace, "--to", "nan"}, "десятичное"},
      {{"measure", trace, "--from", ""}, "десятичное"},
      {{"measure", trace, "--from"}, "нужно значение"},
      {{"measure", trace, "--json=1"}, "--json"},
      {{"measure", trace, "-o", csv}, "-o"},
  };
  for (const auto& c : cases) {
    std::string joined;
    // Only labels a failure with the command line that caused it.
    for (const auto& a : c.args) joined += a + " ";
    EXPECT_EQ(Cli(c.args), kExitUsage) << joined;
    EXPECT_NE(err.find(c.says), std::string::npos) << joined << "\n" << err;
    // The usage text follows the specific message, and both go to stderr; stdout has to stay empty
    // so that a script reading it gets nothing.
    EXPECT_NE(err.find("Использование"), std::string::npos) << joined;
    EXPECT_TRUE(out.empty()) << joined;
  }
  // Checked once after the loop: the names with refused extensions are included, so no output was
  // opened before the arguments were judged.
  EXPECT_FALSE(Exists("out.csv") || Exists("out.bmp") || Exists("out.txt") || Exists("out.tif"));
}

// Calling the program with nothing is an error like any other bad call, so the list of commands
// goes to stderr with the usage exit code.
TEST_F(CliArgsTest, NoArgumentsGiveTheUsageOnStderr) {
  EXPECT_EQ(Cli({}), kExitUsage);
  EXPECT_NE(err.find("kestrova-cli capture"), std::string::npos);
  EXPECT_NE(err.find("kestrova-cli render"), std::string::npos);
}

TEST_F(CliArgsTest, HelpGoesToStdoutWithExitCode0) {
  // A help request counts after a command too, and with other options in front of it. Each command
  // then shows its own text, which the phrases pick out.
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--help"}, "kestrova-cli render"},
      {{"-h"}, "Коды завершения"},
      {{"capture", "--help"}, "--trigger СПИСОК"},
      {{"capture", "--port", "COM9", "-h"}, "none — без запуска"},
      {{"render", "--help"}, "--marker-a"},
      {{"measure", "--help"}, "high_mean_us"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cli(c.args), kExitOk) << c.says;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
    EXPECT_TRUE(err.empty());
  }
}

// ParseCaptureOptions gets the arguments without the word "capture". Both "--time 1" and
// "--time=1" are accepted, and names are matched regardless of case.
TEST(CliParseTest, CaptureOptions) {
  const struct {
    std::vector<std::string> args;
    // The low 16 bits of the number are kept: $12345 becomes 0x2345 and -1 becomes 0xFFFF. "$" and
    // "0x" mark hexadecimal, a plain 760 is decimal and equals 0x2F8, and leading spaces are
    // skipped.
    uint16_t address;
    // With neither a port nor an address the default is COM1. An address alone names no device, so
    // this is empty; a port given along with the address keeps its name.
    const char* device;
    uint32_t time;
    // Each line has its bit of the modem status byte: CTS 0x10, DSR 0x20, RI 0x40, DCD 0x80.
    // "cts,Ri" gives 0x10 + 0x40 = 0x50, and DCD alone is the default.
    uint8_t trigger;
    // Tells a deliberate "none" apart from a mask; only then is the mask 0.
    bool no_trigger;
    // DTR is 1 and RTS is 2, so both together give 3, in whichever order they are listed.
    uint8_t hold;
    TTraceFormat format;
  } cases[] = {
      {{"-o", "a.vcd"}, 0x3F8, "COM1", 10, 0x80, false, 0, TTraceFormat::Vcd},
      {{"--port", "com3", "-o", "a.CSV"}, 0x3E8, "COM3", 10, 0x80, false, 0, TTraceFormat::Csv},
      {{"--port=COM4", "--output", "a.csv"}, 0x2E8, "COM4", 10, 0x80, false, 0, TTraceFormat::Csv},
      {{"--address", "0x1230", "-o", "a.csv"}, 0x1230, "", 10, 0x80, false, 0, TTraceFormat::Csv},
      {{"--port", "COM2", "--address", "$12345", "-o", "a.csv"}, 0x2345, "COM2", 10, 0x80, false, 0, TTraceFormat::Csv},
      {{"--address=-1", "-o", "a.csv"}, 0xFFFF, "", 10, 0x80, false, 0, TTraceFormat::Csv},
      {{"--address", "  760", "-o", "a.csv"}, 0x2F8, "", 10, 0x80, false, 0, TTraceFormat::Csv},
      {{"--time=1000000", "-o", "a.csv"}, 0x3F8, "COM1", 1000000, 0x80, false, 0, TTraceFormat::Csv},
      {{"--time", "1", "-o", "a.csv"}, 0x3F8, "COM1", 1, 0x80, false, 0, TTraceFormat::Csv},
      {{"--trigger", "cts,Ri", "-o", "a.csv"}, 0x3F8, "COM1", 10, 0x50, false, 0, TTraceFormat::Csv},
      {{"--trigger", "DSR,DCD,CTS,RI", "-o", "a.csv"}, 0x3F8, "COM1", 10, 0xF0, false, 0, TTraceFormat::Csv},
      {{"--trigger", "NONE", "-o", "a.csv"}, 0x3F8, "COM1", 10, 0, true, 0, TTraceFormat::Csv},
      {{"--hold", "RTS,DTR", "-o", "a.csv"}, 0x3F8, "COM1", 10, 0x80, false, 3, TTraceFormat::Csv},
      {{"--hold", "dtr", "-o", "a.csv"}, 0x3F8, "COM1", 10, 0x80, false, 1, TTraceFormat::Csv},
      {{"--hold=none", "-o", "a.csv"}, 0x3F8, "COM1", 10, 0x80, false, 0, TTraceFormat::Csv},
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    const TCaptureOptions o = ParseCaptureOptions(c.args);
    EXPECT_EQ(o.PortAddress(), c.address) << joined;
    EXPECT_EQ(o.DeviceName(), c.device) << joined;
    EXPECT_EQ(o.TimeMs, c.time) << joined;
    EXPECT_EQ(o.TriggerMask, c.trigger) << joined;
    EXPECT_EQ(o.NoTrigger, c.no_trigger) << joined;
    EXPECT_EQ(o.HoldMask, c.hold) << joined;
    EXPECT_EQ(o.Format, c.format) << joined;
    EXPECT_FALSE(o.UseTSC);
  }
  EXPECT_TRUE(ParseCaptureOptions({"--tsc", "-o", "a.vcd"}).UseTSC);
}

TEST(CliParseTest, RenderOptions) {
  // Everything but the trace and the output is left out, so the checks below pin down the
  // defaults.
  const TRenderOptions d = ParseRenderOptions({"t.vcd", "-o", "p.JPG"});
  EXPECT_EQ(d.Trace, "t.vcd");
  EXPECT_EQ(d.FilterIndex, 1);
  EXPECT_EQ(d.Height, 235);
  EXPECT_EQ(d.MarkerA, 0);
  EXPECT_EQ(d.MarkerB, 0);
  EXPECT_TRUE(d.Ini.empty());
  // The trace name may come after the options. "-5" following an option is taken as its value, not
  // as another option, and 2147483647 is the largest marker accepted.
  const TRenderOptions o = ParseRenderOptions(
      {"--marker-a", "-5", "--ini=k.ini", "--marker-b", "2147483647", "--height", "100", "-o", "x.gif", "t.csv"});
  EXPECT_EQ(o.Trace, "t.csv");
  EXPECT_EQ(o.Ini, "k.ini");
  EXPECT_EQ(o.MarkerA, -5);
  EXPECT_EQ(o.MarkerB, 2147483647);
  EXPECT_EQ(o.Height, 100);
  EXPECT_EQ(o.FilterIndex, 4);
}

TEST(CliParseTest, PictureFilterByExtension) {
  const struct {
    const char* name;
    // The 1-based number of the picture filter, or 0 for a name that has none. Only the ending
    // after the last dot of the file name counts: "x.jpg.txt" is no JPEG, and the dot in
    // "dir.bmp/x" belongs to the folder.
    int filter;
  } cases[] = {{"a.jpg", 1}, {"A.JPEG", 2}, {"dir/x.bmp", 3}, {"x.Gif", 4}, {"x.png", 7}, {"x.SVG", 8},
               {"x.tif", 0}, {"x", 0},       {"dir.bmp/x", 0}, {"x.jpg.txt", 0}, {"x.", 0}};
  for (const auto& c : cases) EXPECT_EQ(PictureFilterForName(c.name), c.filter) << c.name;
}

// Which item of the port list the options name; the router, tested on its
// own, takes it from there.
TEST(CliRealAccessTest, OptionsNameAPortItemAndTheDeviceHeld) {
  const struct {
    std::vector<std::string> args;
    const char* item;
    const char* held;  // with direct register access; null: the driver holds its own
  } cases[] = {
      {{"-o", "a.csv"}, "COM1", "COM1"},
      {{"--port", "COM3", "-o", "a.csv"}, "COM3", "COM3"},
      {{"--port", "COM2", "--address", "0x1230", "-o", "a.csv"}, "COM2", "COM2"},
      {{"--address", "0x1230", "-o", "a.csv"}, "", ""},
      {{"--device", "/dev/ttyUSB0", "-o", "a.csv"}, "/dev/ttyUSB0", nullptr},
      {{"--port", "COM2", "--device", "ttyACM1", "-o", "a.csv"}, "ttyACM1", nullptr},
  };
  for (const auto& c : cases) {
    const TCaptureOptions o = ParseCaptureOptions(c.args);
    // A device given by name wins over a port, as the last case shows. An address without a port
    // leaves the item empty, so there is no list entry to look up.
    EXPECT_EQ(o.RouteItem(), c.item) << c.args[0];
    // With a null there is no direct register access and no device name to compare, so the case
    // ends with the item.
    if (c.held) {
      EXPECT_EQ(o.DeviceName(), c.held) << c.args[0];
    }
  }
}

}  // namespace
}  // namespace kestrova::cli
