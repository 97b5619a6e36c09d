#include "acquisition/trace_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/numeric.h"

namespace kestrova {

void PrintTo(const TTrace& t, std::ostream* os) {
  for (size_t i = 0; i < t.size(); ++i) *os << "{" << t[i].Time << ", 0x" << std::hex << static_cast<unsigned>(t[i].State) << std::dec << "} ";
}

namespace {

namespace fs = std::filesystem;

// A trace as a capture leaves it: record 0, changes with their echo records
// one pass later, and the closing record.
TTrace CaptureLike() {
  return TTrace({{0, 0}, {12.345678901234, 0x11}, {13.5, 0x10}, {250.0625, 0x90}, {251, 0x88},
                    {1000.000001, 0x08}, {1000.75, 0x00}, {50000.123, 0}});
}

std::string ToVcd(const TTrace& t) {
  std::ostringstream os;
  WriteVcd(t, os);
  return os.str();
}

std::string ToCsv(const TTrace& t) {
  std::ostringstream os;
  WriteCsv(t, os);
  return os.str();
}

TTrace FromText(const std::string& text, TTraceFormat format = TTraceFormat::Auto) {
  std::istringstream is(text);
  return ReadTrace(is, format);
}

// Random traces over the range of times a file may hold, from 10^min_exp10
// µs, with some records sharing a time.
TTrace RandomTrace(std::mt19937_64& rng, size_t n, double min_exp10 = -3) {
  std::uniform_real_distribution<double> exp10(min_exp10, 11.9);
  std::uniform_int_distribution<int> state(0, 255);
  std::vector<double> times;
  for (size_t i = 0; i < n; ++i) times.push_back(std::pow(10.0, exp10(rng)));
  std::sort(times.begin(), times.end());
  if (n > 3) times[2] = times[1];
  TTrace t;
  for (size_t i = 0; i < n; ++i) t.Append({i == 0 ? 0.0 : times[i], i == 0 ? 0.0 : double(state(rng))});
  return t;
}

TEST(TraceFileCsv, RoundTripIsBitExactForRandomTimes) {
  std::mt19937_64 rng(20240611);
  SetDecimalSeparator(',');  // the program's own separator must not leak into files
  for (int round = 0; round < 20; ++round) {
    const TTrace t = RandomTrace(rng, 500);
    const std::string text = ToCsv(t);
    EXPECT_EQ(text.find(';'), std::string::npos);
    const TTrace back = FromText(text);
    ASSERT_EQ(back.size(), t.size());
    for (size_t i = 0; i < t.size(); ++i) {
      ASSERT_EQ(std::memcmp(&back[i].Time, &t[i].Time, sizeof(double)), 0) << i;
      ASSERT_EQ(back[i].State, t[i].State) << i;
    }
  }
  SetDecimalSeparator('.');
}

TEST(TraceFileCsv, WritesHeaderLevelsAndClosingRecord) {
  const std::string text = ToCsv(TTrace({{0, 0}, {12.5, 0x11}, {13.5, 0xF0}, {20, 0}}));
  EXPECT_EQ(text,
            "time_us,state,CTS,DSR,RI,DCD\n"
            "0,0,0,0,0,0\n"
            "12.5,17,1,0,0,0\n"
            "13.5,240,1,1,1,1\n"
            "20,0,0,0,0,0\n");
}

TEST(TraceFileCsv, ReadsSpreadsheetForms) {
  const TTrace want = TTrace({{0, 0}, {1.25, 16}, {3, 0}});
  const char* forms[] = {
      "\xEF\xBB\xBFtime_us;state;CTS;DSR;RI;DCD\r\n0;0;0;0;0;0\r\n1,25;16;1;0;0;0\r\n3;0;0;0;0;0\r\n",
      // Empty rows a spreadsheet leaves after the data.
      "time_us;state;CTS;DSR;RI;DCD\r\n0;0;0;0;0;0\r\n1,25;16;1;0;0;0\r\n3;0;0;0;0;0\r\n;;;;;\r\n;;;;;\r\n",
      "time_us,state,CTS,DSR,RI,DCD\n0,0,0,0,0,0\n,,,,,\n1.25,16,1,0,0,0\n3,0,0,0,0,0\n,,,,,\n",
      // Tab-separated, with either point.
      "time_us\tstate\tCTS\tDSR\tRI\tDCD\n0\t0\t0\t0\t0\t0\n1,25\t16\t1\t0\t0\t0\n3\t0\t0\t0\t0\t0\n\t\t\t\t\t\n",
      "time_us\tstate\tCTS\tDSR\tRI\tDCD\r\n0\t0\t0\t0\t0\t0\r\n1.25\t16\t1\t0\t0\t0\r\n3\t0\t0\t0\t0\t0\r\n",
  };
  for (const char* text : forms) EXPECT_EQ(FromText(text), want) << text;
}

TEST(TraceFileVcd, RoundTripKeepsEveryRecordToTheNanosecond) {
  std::mt19937_64 rng(77);
  for (int round = 0; round < 20; ++round) {
    const TTrace t = RandomTrace(rng, 300, 0);
    const TTrace back = FromText(ToVcd(t));
    ASSERT_EQ(back.size(), t.size());
    for (size_t i = 0; i < t.size(); ++i) {
      ASSERT_EQ(back[i].State, t[i].State) << i;
      if (i > 0 && t[i].Time - t[i - 1].Time < 1e-3) {
        // Moved on to the next nanosecond so that no two records share one.
        ASSERT_GT(back[i].Time, back[i - 1].Time) << i;
      } else {
        ASSERT_NEAR(back[i].Time, t[i].Time, 0.5e-3 + t[i].Time * 1e-15) << i;
      }
    }
  }
}

TEST(TraceFileVcd, CaptureTraceReadsBackExactlyAtNanosecondTimes) {
  const TTrace t = CaptureLike();
  const TTrace back = FromText(ToVcd(t));
  ASSERT_EQ(back.size(), t.size());
  for (size_t i = 0; i < t.size(); ++i) {
    EXPECT_EQ(back[i].State, t[i].State);
    EXPECT_EQ(back[i].Time, TraceNsToTime(TraceTimeToNs(t[i].Time))) << i;
  }
}

TEST(TraceFileVcd, LayoutNamesTheLinesAndTheWholeByte) {
  const std::string v = ToVcd(TTrace({{0, 0}, {1.5, 0x11}, {2.5, 0x10}, {4, 0}}));
  EXPECT_NE(v.find("$timescale 1 ns $end"), std::string::npos);
  for (const char* var : {"$var wire 1 C CTS $end", "$var wire 1 D DSR $end", "$var wire 1 R RI $end",
                          "$var wire 1 K DCD $end", "$var wire 1 M0 MSR [0] $end", "$var wire 1 M7 MSR [7] $end"})
    EXPECT_NE(v.find(var), std::string::npos) << var;
  // The CTS rise with its change bit, the echo, and the closing stamp.
  EXPECT_NE(v.find("#1500\n1C\n1M0\n1M4\n"), std::string::npos) << v;
  EXPECT_NE(v.find("#2500\n0M0\n"), std::string::npos) << v;
  EXPECT_NE(v.find("#4000\n0C\n0M4\n"), std::string::npos) << v;
  EXPECT_EQ(v.find("\nb"), std::string::npos) << "no vector values: released sigrok stops at them";
}

TEST(TraceFileVcd, ClosingRecordEqualToItsPredecessorIsKept) {
  // Nothing changed during the capture: two records, both state 0.
  const TTrace t = TTrace({{0, 0}, {10000.25, 0}});
  EXPECT_EQ(FromText(ToVcd(t)), t);
  EXPECT_EQ(FromText(ToCsv(t)), t);
}

TEST(TraceFileVcd, StampsRoundToTheNearestNanosecondHalvesToEven) {
  // 62.5 ns to 62, 187.5 to 188; 1062.5 to 1062, which the record before
  // already holds, so it moves to 1063.
  const TTrace t = TTrace({{0, 0}, {0.0625, 0x11}, {0.1875, 0x10}, {1.0624, 0x30}, {1.0625, 0x20}, {2, 0}});
  const std::string v = ToVcd(t);
  size_t at = 0;
  for (const char* stamp : {"\n#0\n", "\n#62\n", "\n#188\n", "\n#1062\n", "\n#1063\n", "\n#2000\n"}) {
    at = v.find(stamp, at);
    ASSERT_NE(at, std::string::npos) << stamp << v;
  }
}

TEST(TraceFileVcd, RecordsCloserThanANanosecondStayApart) {
  const TTrace t = TTrace({{0, 0}, {5, 0x11}, {5, 0x10}, {5.0001, 0x30}, {6, 0}});
  const TTrace back = FromText(ToVcd(t));
  ASSERT_EQ(back.size(), 5u);
  EXPECT_EQ(back[1].Time, 5);
  EXPECT_EQ(back[2].Time, 5.001);
  EXPECT_EQ(back[3].Time, 5.002);
  EXPECT_EQ(back[3].State, 0x30);
}

TEST(TraceFileVcd, ReadsFilesWrittenAtOnePicosecond) {
  // As the program wrote them before it wrote nanoseconds.
  const char* text =
      "$version Kestrova 1.2 $end\n$timescale 1 ps $end\n$scope module kestrova $end\n"
      "$var wire 1 C CTS $end\n$var wire 1 D DSR $end\n$var wire 1 R RI $end\n$var wire 1 K DCD $end\n"
      "$var wire 1 M0 MSR [0] $end\n$var wire 1 M1 MSR [1] $end\n$var wire 1 M2 MSR [2] $end\n"
      "$var wire 1 M3 MSR [3] $end\n$var wire 1 M4 MSR [4] $end\n$var wire 1 M5 MSR [5] $end\n"
      "$var wire 1 M6 MSR [6] $end\n$var wire 1 M7 MSR [7] $end\n$upscope $end\n$enddefinitions $end\n"
      "#0\n$dumpvars\n0C\n0D\n0R\n0K\n0M0\n0M1\n0M2\n0M3\n0M4\n0M5\n0M6\n0M7\n$end\n"
      "#12345679\n1C\n1M0\n1M4\n#13500000\n0M0\n#50000123000\n0C\n0M4\n";
  EXPECT_EQ(FromText(text), TTrace({{0, 0}, {12.345679, 0x11}, {13.5, 0x10}, {50000.123, 0}}));
}

TEST(TraceFileVcd, ReadsOtherToolsWiresByName) {
  // Nested scopes, other identifier codes, a 10 ns timescale, extra signals,
  // x and z, several changes on one stamp and stamps without change.
  const char* text =
      "$date today $end\n"
      "$version some simulator $end\n"
      "$timescale 10 ns $end\n"
      "$scope module top $end\n"
      "$var wire 1 ! clk $end\n"
      "$scope module uart $end\n"
      "$var wire 1 \" CTS $end\n"
      "$var reg 1 # dcd $end\n"
      "$var wire 4 % data [3:0] $end\n"
      "$var wire 1 & RI $end\n"
      "$upscope $end\n$upscope $end\n"
      "$enddefinitions $end\n"
      "#0\n$dumpvars\nx\"\nz#\n0&\nb0000 %\n0!\n$end\n"
      "#100\n1\"\n1!\n"     // 1 µs: CTS
      "#150\nb1010 %\n"     // no line changes
      "#200\n1#\n0!\nr1.5 !\n"  // 2 µs: DCD
      "#300\n0\"\n0#\n"     // 3 µs: both off
      "#300\n1&\n"          // same stamp again
      "#1000\n";
  const TTrace t = FromText(text);
  EXPECT_EQ(t, TTrace({{0, 0}, {1, 0x10}, {2, 0x90}, {3, 0x40}, {10, 0}}));
}

TEST(TraceFileVcd, OtherToolsFileStartingLateOrEndingOnAChange) {
  const char* text =
      "$timescale 1us $end\n$var wire 1 a DSR $end\n$enddefinitions $end\n"
      "#5\n1a\n#7\n0a\n#9\n1a\n";
  // From 0 the lines count as inactive; the change on the last stamp ends it.
  EXPECT_EQ(FromText(text), TTrace({{0, 0}, {5, 0x20}, {7, 0}, {9, 0}}));
}

TEST(TraceFileVcd, ReadsAnEightBitVectorNamedMsr) {
  const char* text =
      "$timescale 1 ns $end\n$var wire 8 m MSR [7:0] $end\n$enddefinitions $end\n"
      "#0\nb0 m\n#1500\nb10001 m\n#2500\nb0001000x m\n#4000\nb0 m\n";
  EXPECT_EQ(FromText(text), TTrace({{0, 0}, {1.5, 0x11}, {2.5, 0x10}, {4, 0}}));
}

// A vector value is written leftmost bit first, and the leftmost bit is the
// declared left index: bit 7 for [7:0], bit 0 for [0:7] (as Icarus Verilog
// declares reg [0:7]). The same values, read under each declaration.
TEST(TraceFileVcd, VectorBitsFollowTheirDeclaredIndices) {
  const struct {
    const char* declared;  // the $var's reference
    double b10000000, b00010000, b101;  // MSR after each value
  } cases[] = {
      {"MSR [7:0]", 0x80, 0x10, 0x05},
      {"MSR", 0x80, 0x10, 0x05},  // no range: as [7:0]
      {"MSR [15:8]", 0x80, 0x10, 0x05},
      {"MSR [0:7]", 0x01, 0x08, 0xA0},  // "b101" is bits 5..7: 101 left-extended
      {"MSR[0:7]", 0x01, 0x08, 0xA0},
      {"MSR [8:15]", 0x01, 0x08, 0xA0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.declared);
    const std::string text = std::string("$timescale 1 us $end\n$var reg 8 ! ") + c.declared +
                             " $end\n$enddefinitions $end\n"
                             "#0\nb0 !\n#1\nb10000000 !\n#2\nb00010000 !\n#3\nb101 !\n#4\nb0 !\n";
    EXPECT_EQ(FromText(text), TTrace({{0, 0}, {1, c.b10000000}, {2, c.b00010000}, {3, c.b101}, {4, 0}}));
  }
}

// Two UARTs in one simulation, with an alias of one signal.
const char* kTwoScopes =
    "$timescale 1 us $end\n"
    "$scope module top $end\n"
    "$scope module com1 $end\n$var wire 1 a CTS $end\n$var wire 1 b DCD $end\n$upscope $end\n"
    "$scope module com2 $end\n$var wire 1 c CTS $end\n$var wire 1 d DCD $end\n$var wire 4 e bus [3:0] $end\n"
    "$upscope $end\n"
    "$var wire 1 c CTS_alias $end\n"
    "$upscope $end\n"
    "$enddefinitions $end\n"
    "#0\n0a\n0b\n0c\n0d\n#2\n1a\n#3\n1c\n#5\n1d\n#7\n0a\n0c\n#9\n";
// As sigrok-cli writes its demo driver's D0..D3.
const char* kSigrokDemo =
    "$date today $end\n$version libsigrok 0.5.2 $end\n$comment\n  Acquisition with 4/13 channels at 200 kHz\n$end\n"
    "$timescale 1 us $end\n$scope module libsigrok $end\n"
    "$var wire 1 ! D0 $end\n$var wire 1 \" D1 $end\n$var wire 1 # D2 $end\n$var wire 1 $ D3 $end\n"
    "$upscope $end\n$enddefinitions $end\n"
    "#0 1! 0\" 0# 1$\n#5 0! 1\" 1# 0$\n#20 1! 0\" 1$\n#25\n";

TTrace FromTextWith(const std::string& text, const TVcdLineChoice& lines) {
  std::istringstream is(text);
  return ReadTrace(is, TTraceFormat::Auto, TTraceFormat::Auto, kTraceFileMaxRecords, lines);
}

TEST(TraceFileLines, ChosenSignalsStandForTheLines) {
  struct TCase {
    const char* text;
    TVcdLineChoice lines;
    TTrace want;
  } cases[] = {
      {kSigrokDemo, {"D0", "D1", "D2", "D3"},
       TTrace({{0, 0x90}, {5, 0x60}, {20, 0xD0}, {25, 0}})},
      // '-' on the command line: a line left out stays inactive.
      {kSigrokDemo, {"d3", "", "", "libsigrok.D0"}, TTrace({{0, 0x90}, {5, 0}, {20, 0x90}, {25, 0}})},
      // Scopes tell the repeated names apart; the same code under another
      // name is the same signal.
      {kTwoScopes, {"com2.CTS", "", "top.com1.dcd", ""}, TTrace({{0, 0}, {3, 0x10}, {7, 0}, {9, 0}})},
      {kTwoScopes, {"CTS_alias", "TOP.COM1.CTS", "", "com2.DCD"},
       TTrace({{0, 0}, {2, 0x20}, {3, 0x30}, {5, 0xB0}, {7, 0x80}, {9, 0}})},
  };
  for (const auto& c : cases) EXPECT_EQ(FromTextWith(c.text, c.lines), c.want) << c.lines[0] << c.text;
}

TEST(TraceFileLines, RepeatedOrMissingNamesAreRefused) {
  struct TCase {
    const char* text;
    std::optional<TVcdLineChoice> lines;
    const char* says;
  } cases[] = {
      {kTwoScopes, std::nullopt, "сигнал «CTS» есть в нескольких областях: top.com1, top.com2; нужно имя с областью, например top.com1.CTS"},
      {kTwoScopes, TVcdLineChoice{"", "", "", "DCD"}, "«DCD» есть в нескольких областях: top.com1, top.com2"},
      {kTwoScopes, TVcdLineChoice{"com3.CTS", "", "", ""}, "нет однобитного сигнала «com3.CTS»"},
      {kTwoScopes, TVcdLineChoice{"bus", "", "", ""}, "нет однобитного сигнала «bus»"},
      {kTwoScopes, TVcdLineChoice{"m2.CTS", "", "", ""}, "нет однобитного сигнала «m2.CTS»"},
      {kSigrokDemo, std::nullopt, "нет сигналов CTS, DSR, RI, DCD"},
      {"time_us,state,CTS,DSR,RI,DCD\n0,0,0,0,0,0\n", TVcdLineChoice{"CTS", "", "", ""}, "только у файла VCD"},
  };
  for (const auto& c : cases) {
    std::istringstream is(c.text);
    try {
      ReadTrace(is, TTraceFormat::Auto, TTraceFormat::Auto, kTraceFileMaxRecords, c.lines);
      ADD_FAILURE() << c.says;
    } catch (const ETraceFileError& e) {
      EXPECT_NE(e.Reason().find(c.says), std::string::npos) << e.what();
    }
  }
}

TEST(TraceFileLines, ListsOneBitSignalsByTheirShortestName) {
  struct TCase {
    const char* text;
    bool is_vcd, names_match;
    std::vector<std::string> one_bit;
  } cases[] = {
      {kSigrokDemo, true, false, {"D0", "D1", "D2", "D3"}},
      {kTwoScopes, true, false, {"top.com1.CTS", "top.com1.DCD", "top.com2.CTS", "top.com2.DCD"}},
      {"$var wire 1 a DSR $end\n$var wire 1 b clk $end\n$enddefinitions $end\n#0\n", true, true, {"DSR", "clk"}},
      {"time_us,state,CTS,DSR,RI,DCD\n0,0,0,0,0,0\n", false, true, {}},
  };
  for (const auto& c : cases) {
    std::istringstream is(c.text);
    const TTraceSignals got = ListTraceSignals(is);
    EXPECT_EQ(got.IsVcd, c.is_vcd) << c.text;
    EXPECT_EQ(got.NamesMatch, c.names_match) << c.text;
    EXPECT_EQ(got.OneBit, c.one_bit) << c.text;
  }
  // Our own files read as they are.
  std::istringstream ours(ToVcd(CaptureLike()));
  EXPECT_TRUE(ListTraceSignals(ours).NamesMatch);
}

TEST(TraceFileFormat, DetectedByContentAndExtension) {
  const TTrace t = CaptureLike();
  EXPECT_EQ(FromText("\n\n" + ToCsv(t)), t);
  EXPECT_EQ(FromText("  \n" + ToVcd(t)).size(), t.size());
  EXPECT_EQ(TraceFormatFromName("/a.b/x.VCD"), TTraceFormat::Vcd);
  EXPECT_EQ(TraceFormatFromName("x.csv"), TTraceFormat::Csv);
  EXPECT_EQ(TraceFormatFromName("/a.vcd/x"), TTraceFormat::Auto);
}

struct TBadFile {
  const char* name;
  std::string text;
  size_t line;
  const char* says;  // part of the reason
};

std::string Junk() {
  std::string s;
  std::mt19937 rng(5);
  for (int i = 0; i < 3000; ++i) s += static_cast<char>(rng() & 0xFF);
  s[0] = '\x7F';
  return s;
}

const std::string kVcdHead = "$timescale 1 us $end\n$var wire 1 c CTS $end\n$enddefinitions $end\n";
const std::string kCsvHead = "time_us,state,CTS,DSR,RI,DCD\n";

class TraceFileBad : public ::testing::TestWithParam<TBadFile> {};

TEST_P(TraceFileBad, GivesAnErrorNamingTheLine) {
  const TBadFile& c = GetParam();
  try {
    FromText(c.text);
    FAIL() << "read without error";
  } catch (const ETraceFileError& e) {
    EXPECT_EQ(e.Line(), c.line) << e.what();
    EXPECT_NE(e.Reason().find(c.says), std::string::npos) << e.what();
    EXPECT_EQ(std::string(e.what()).rfind("Строка " + std::to_string(c.line) + ": ", 0), 0u) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, TraceFileBad,
    ::testing::Values(
        TBadFile{"empty", "", 1, "пуст"},
        TBadFile{"blank", "\n\n  \n", 4, "пуст"},
        TBadFile{"junk", Junk(), 1, "не файл трассы"},
        TBadFile{"csv_header", "time,state\n0,0\n", 1, "заголовок"},
        TBadFile{"csv_no_rows", kCsvHead, 2, "нет записей"},
        TBadFile{"csv_truncated_row", kCsvHead + "0,0,0,0,0,0\n12.5,17,1", 3, "6 полей"},
        TBadFile{"csv_backwards", kCsvHead + "0,0,0,0,0,0\n5,16,1,0,0,0\n4,0,0,0,0,0\n", 4, "назад"},
        TBadFile{"csv_huge_time", kCsvHead + "0,0,0,0,0,0\n1e300,0,0,0,0,0\n", 3, "слишком велико"},
        TBadFile{"csv_overflow_time", kCsvHead + "1e999,0,0,0,0,0\n", 2, "слишком велико"},
        TBadFile{"csv_nan", kCsvHead + "nan,0,0,0,0,0\n", 2, "не число"},
        TBadFile{"csv_negative", kCsvHead + "-1,0,0,0,0,0\n", 2, "отрицательно"},
        TBadFile{"csv_state", kCsvHead + "0,256,0,0,0,0\n", 2, "0..255"},
        TBadFile{"csv_levels", kCsvHead + "0,16,0,0,0,0\n", 2, "не совпадает"},
        TBadFile{"csv_long_line", kCsvHead + std::string(100000, '1'), 2, "длинная"},
        TBadFile{"csv_nul", kCsvHead + "0,0,0,0,0,0\n1" + std::string(1, '\0') + ",0,0,0,0,0\n", 3, "не число"},
        TBadFile{"vcd_no_definitions", "$timescale 1 us $end\n$var wire 1 c CTS $end\n", 3, "$enddefinitions"},
        TBadFile{"vcd_truncated_var", "$timescale 1 us $end\n$var wire 1 c", 2, "нет $end"},
        TBadFile{"vcd_timescale", "$timescale 3 parsecs $end\n", 1, "единица"},
        TBadFile{"vcd_no_lines", "$var wire 1 c clk $end\n$enddefinitions $end\n#0\n", 2, "нет сигналов"},
        TBadFile{"vcd_backwards", kVcdHead + "#0\n0c\n#10\n1c\n#9\n0c\n", 8, "назад"},
        TBadFile{"vcd_huge_stamp", kVcdHead + "#0\n#99999999999999999999999\n", 5, "слишком велико"},
        TBadFile{"vcd_beyond_limit", kVcdHead + "#0\n#2000000000000\n", 5, "слишком велико"},
        TBadFile{"vcd_bad_stamp", kVcdHead + "#1x\n", 4, "не целое"},
        TBadFile{"vcd_bad_value", kVcdHead + "#0\n7c\n", 5, "непонятная запись"},
        TBadFile{"vcd_bad_vector", kVcdHead + "#0\nb102 c\n", 5, "вектора"},
        TBadFile{"vcd_vector_cut", kVcdHead + "#0\nb1", 5, "обрывается"},
        TBadFile{"vcd_no_stamps", kVcdHead, 4, "отметки времени"},
        TBadFile{"vcd_junk_in_header", "$date x $end\nhello\n", 2, "ключевое слово"},
        TBadFile{"vcd_comment_open", kVcdHead + "#0\n$comment never closed\n", 5, "нет $end"}),
    [](const auto& info) { return std::string(info.param.name); });

// Hands out its text a few bytes per read, so that words and rows are cut
// wherever a read ends.
class TTrickle : public std::streambuf {
 public:
  TTrickle(std::string text, size_t piece) : text_(std::move(text)), piece_(piece) {}

 protected:
  int_type underflow() override {
    if (at_ >= text_.size()) return traits_type::eof();
    const size_t n = std::min(piece_, text_.size() - at_);
    setg(text_.data() + at_, text_.data() + at_, text_.data() + at_ + n);
    at_ += n;
    return traits_type::to_int_type(text_[at_ - n]);
  }
  std::streamsize xsgetn(char* out, std::streamsize n) override {
    if (gptr() == egptr() && underflow() == traits_type::eof()) return 0;
    const std::streamsize got = std::min<std::streamsize>(n, egptr() - gptr());
    std::memcpy(out, gptr(), static_cast<size_t>(got));
    gbump(static_cast<int>(got));
    return got;
  }

 private:
  std::string text_;
  size_t piece_;
  size_t at_ = 0;
};

// Stamps and changes one to a line or several, between keywords, with codes
// of one, two and three characters, over blank lines or CR LF: the same
// records, and a fault named on its own line, however the input arrives.
TEST(TraceFileVcd, AnyLayoutOfTheBodyReadsAlike) {
  const std::string head =
      "$timescale 1 ns $end\n$var wire 1 c CTS $end\n$var wire 1 dd DSR $end\n$var wire 1 eee RI $end\n"
      "$enddefinitions $end\n";
  const std::vector<std::string> body = {"#0",    "$dumpvars", "0c",  "0dd", "0eee", "$end", "#1500", "1c",
                                         "#2500", "1dd",       "1eee", "#4000", "0c",  "xdd",  "FAULT", "#5000"};
  const TTrace want({{0, 0}, {1.5, 0x10}, {2.5, 0x70}, {4, 0x40}, {5, 0}});
  const struct {
    const char* fault;
    const char* says;
  } kFaults[] = {{nullptr, nullptr}, {"7c", "непонятная запись"}, {"#3999", "назад"}, {"#12x", "не целое"}};
  for (const char* gap : {"\n", " ", " \t ", "\r\n", "\n\n", "\n \n"}) {
    for (const auto& f : kFaults) {
      std::string text = head;
      size_t fault_line = 0;
      for (const std::string& word : body) {
        if (word == "FAULT" && !f.fault) continue;
        if (word == "FAULT") fault_line = 1 + static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
        text += (word == "FAULT" ? f.fault : word) + gap;
      }
      for (size_t piece : {text.size(), size_t{7}}) {
        SCOPED_TRACE(::testing::Message() << "gap " << ::testing::PrintToString(gap) << ", fault "
                                          << (f.fault ? f.fault : "none") << ", pieces of " << piece);
        TTrickle trickle(text, piece);
        std::istream is(&trickle);
        if (!f.fault) {
          EXPECT_EQ(ReadTrace(is), want);
          continue;
        }
        try {
          ReadTrace(is);
          ADD_FAILURE() << "read without error";
        } catch (const ETraceFileError& e) {
          EXPECT_EQ(e.Line(), fault_line) << e.what();
          EXPECT_NE(e.Reason().find(f.says), std::string::npos) << e.what();
        }
      }
    }
  }
}

TEST(TraceFileVcd, WordsAsLongAsAllowedAndNoLonger) {
  // Identifier codes of any length, up to the limit of a word.
  for (size_t len : {size_t{1}, size_t{2}, size_t{3}, size_t{63}, size_t{64}, size_t{65}, size_t{200}, kTraceFileMaxLine}) {
    const std::string code(len, 'q');
    const std::string text = "$timescale 1 us $end\n$var wire 1 " + code + " CTS $end\n$enddefinitions $end\n#0\n0" +
                             code.substr(1) + "q\n#5\n1" + code + "\n#9\n";
    if (len < kTraceFileMaxLine) {
      EXPECT_EQ(FromText(text), TTrace({{0, 0}, {5, 0x10}, {9, 0}})) << len;
    } else {
      EXPECT_THROW(FromText(text), ETraceFileError) << len;  // "1" and the code: one longer than a word may be
    }
  }
}

TEST(TraceFileBadFiles, TooManyRecordsStopsWithAnError) {
  // A generated stream, so the test needs no huge file.
  struct TManyRows : std::streambuf {
    std::string row = "1,0,0,0,0,0\n";
    std::string buf;
    bool head = true;
    int_type underflow() override {
      buf = head ? "time_us,state,CTS,DSR,RI,DCD\n" : std::string();
      if (!head)
        for (int i = 0; i < 4096; ++i) buf += row;
      head = false;
      setg(buf.data(), buf.data(), buf.data() + buf.size());
      return traits_type::to_int_type(buf[0]);
    }
  } rows;
  std::istream is(&rows);
  try {
    ReadTrace(is, TTraceFormat::Auto, TTraceFormat::Auto, 10000);
    FAIL();
  } catch (const ETraceFileError& e) {
    EXPECT_EQ(e.Line(), 10002u) << e.what();
  }
}

// Mutated good files must give a sound trace or a line-numbered error;
// anything else (a crash, another exception, a hang) fails.
TEST(TraceFileBadFiles, FuzzedFilesNeverCrash) {
  std::mt19937 rng(12345);
  const std::string seeds[] = {ToVcd(CaptureLike()), ToCsv(CaptureLike()),
                               "$timescale 1 ns $end\n$scope module a $end\n$var wire 1 ! CTS $end\n"
                               "$var wire 8 m MSR $end\n$upscope $end\n$enddefinitions $end\n"
                               "#0\n$dumpvars\n0!\nb0 m\n$end\n#10\n1!\nb10001 m\n#20\n"};
  int errors = 0, reads = 0;
  for (int i = 0; i < 3000; ++i) {
    std::string s = seeds[i % 3];
    const int edits = 1 + static_cast<int>(rng() % 6);
    for (int k = 0; k < edits && !s.empty(); ++k) {
      const size_t at = rng() % s.size();
      switch (rng() % 5) {
        case 0: s[at] = static_cast<char>(rng()); break;
        case 1: s.erase(at, 1 + rng() % 20); break;
        case 2: s.insert(at, 1, "0123456789#$bxz,;\n. -e"[rng() % 22]); break;
        case 3: s.resize(at); break;
        case 4: s.insert(at, s.substr(rng() % s.size(), rng() % 40)); break;
      }
    }
    try {
      const TTrace t = FromText(s);
      ++reads;
      ASSERT_GE(t.size(), 1u);
      for (size_t r = 0; r < t.size(); ++r) {
        ASSERT_TRUE(std::isfinite(t[r].Time) && t[r].Time >= 0 && t[r].Time <= kTraceFileMaxTimeUs);
        ASSERT_TRUE(t[r].State >= 0 && t[r].State <= 255 && t[r].State == std::floor(t[r].State));
        if (r) {
          ASSERT_GE(t[r].Time, t[r - 1].Time);
        }
      }
    } catch (const ETraceFileError& e) {
      ++errors;
      ASSERT_GT(e.Line(), 0u) << e.what();
    }
  }
  EXPECT_GT(errors, 0);
  EXPECT_GT(reads, 0);
}

TEST(TraceFileWriters, RefuseTracesThatWouldNotReadBack) {
  const TTrace bad[] = {TTrace({}), TTrace({{0, 0}, {-1, 0}}), TTrace({{0, 0}, {5, 0}, {4, 0}}),
                        TTrace({{0, 0.5}}), TTrace({{0, 256}}), TTrace({{NAN, 0}}),
                        TTrace({{2e12, 0}})};
  for (const TTrace& t : bad) {
    std::ostringstream os;
    EXPECT_THROW(WriteVcd(t, os), ETraceFileError);
    EXPECT_THROW(WriteCsv(t, os), ETraceFileError);
  }
  // Two records at the limit read from CSV, but their rising VCD stamps would
  // end past it.
  const TTrace at_limit = TTrace({{0, 0}, {kTraceFileMaxTimeUs, 0}, {kTraceFileMaxTimeUs, 0}});
  std::ostringstream csv, vcd;
  WriteCsv(at_limit, csv);
  EXPECT_THROW(WriteVcd(at_limit, vcd), ETraceFileError);
  EXPECT_TRUE(vcd.str().empty());
  std::ostringstream fits;
  WriteVcd(TTrace({{0, 0}, {kTraceFileMaxTimeUs - 0.001, 0}, {kTraceFileMaxTimeUs, 0}}), fits);
}

class TraceFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kestrova-trace-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  size_t Files() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), {})); }
  static std::string Slurp(const fs::path& p) {
    std::ifstream is(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(is), {});
  }
  fs::path dir_;
};

TEST_F(TraceFileOnDisk, WritesBothFormatsByExtensionAndReadsThemBack) {
  const TTrace t = CaptureLike();
  WriteTraceFile(t, (dir_ / "a.csv").string());
  WriteTraceFile(t, (dir_ / "a.VCD").string());
  EXPECT_EQ(ReadTraceFile((dir_ / "a.csv").string()), t);
  EXPECT_EQ(ReadTraceFile((dir_ / "a.VCD").string()).size(), t.size());
  EXPECT_EQ(Slurp(dir_ / "a.csv"), ToCsv(t));
  EXPECT_EQ(Files(), 2u);
  EXPECT_THROW(WriteTraceFile(t, (dir_ / "a.txt").string()), ETraceFileError);
  EXPECT_EQ(Files(), 2u);
}

TEST_F(TraceFileOnDisk, FailedWriteLeavesTheOldFileAndNoLeftovers) {
  const fs::path p = dir_ / "keep.csv";
  WriteTraceFile(TTrace({{0, 0}, {1, 0}}), p.string());
  const std::string before = Slurp(p);
  EXPECT_THROW(WriteTraceFile(TTrace({{0, 0}, {-5, 0}}), p.string()), ETraceFileError);
  EXPECT_EQ(Slurp(p), before);
  EXPECT_EQ(Files(), 1u);
  EXPECT_THROW(WriteTraceFile(CaptureLike(), (dir_ / "no" / "such.vcd").string()), ETraceFileError);
  EXPECT_EQ(Files(), 1u);
  // A full disk: /dev/full takes the open and refuses the bytes.
  if (fs::exists("/dev/full")) {
    std::ofstream os("/dev/full");
    WriteCsv(CaptureLike(), os);
    os.flush();
    EXPECT_FALSE(os.good());
  }
}

// Renaming over the file would pass where writing it is refused; a file
// without a write bit stays read-only for root too.
TEST_F(TraceFileOnDisk, WriteProtectedFileIsRefusedAndKept) {
  for (const char* name : {"keep.csv", "keep.vcd"}) {
    SCOPED_TRACE(name);
    const fs::path p = dir_ / name;
    std::ofstream(p) << "old";
    fs::permissions(p, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    try {
      WriteTraceFile(CaptureLike(), p.string());
      ADD_FAILURE() << "the write-protected file was replaced";
    } catch (const ETraceFileError& e) {
      EXPECT_STREQ(e.what(), ("Cannot create file \"" + p.string() + "\". Permission denied").c_str());
    }
    EXPECT_EQ(Slurp(p), "old");
    fs::remove(p);
    EXPECT_EQ(Files(), 0u);
  }
}

TEST_F(TraceFileOnDisk, ReadErrorsNameTheFile) {
  const fs::path p = dir_ / "bad.csv";
  std::ofstream(p) << "time_us,state,CTS,DSR,RI,DCD\n0,0,0,0,0,0\n1,999,0,0,0,0\n";
  try {
    ReadTraceFile(p.string());
    FAIL();
  } catch (const ETraceFileError& e) {
    EXPECT_EQ(std::string(e.what()), "Ошибка в файле «" + p.string() + "», строка 3: " + e.Reason());
    EXPECT_EQ(e.Line(), 3u);
  }
  EXPECT_THROW(ReadTraceFile((dir_ / "missing.vcd").string()), ETraceFileError);
  EXPECT_THROW(ReadTraceFile(dir_.string()), ETraceFileError);
}

// Large files go through the readers' blocks and, from disk, a mapping:
// every way in gives the same records, and errors deep in a file still name
// their line.
TEST_F(TraceFileOnDisk, LargeFilesReadTheSameEveryWay) {
  std::mt19937_64 rng(99);
  const TTrace t = RandomTrace(rng, 60000, 0);
  for (const char* name : {"big.vcd", "big.csv"}) {
    SCOPED_TRACE(name);
    const fs::path p = dir_ / name;
    WriteTraceFile(t, p.string());
    const std::string text = Slurp(p);
    ASSERT_GT(text.size(), size_t{1} << 20);
    const TTrace mapped = ReadTraceFile(p.string());
    ASSERT_EQ(mapped.size(), t.size());
    EXPECT_EQ(FromText(text), mapped);
    for (size_t piece : {size_t{1}, size_t{7}, size_t{4093}}) {
      TTrickle trickle(piece == 1 ? text.substr(0, text.find('\n', 5000) + 1) : text, piece);
      std::istream is(&trickle);
      const TTrace back = ReadTrace(is);
      if (piece == 1) {
        EXPECT_GT(back.size(), 10u);  // a cut file of its own
      } else {
        EXPECT_EQ(back, mapped) << piece;
      }
    }
    // CR LF line ends read alike.
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(FromText(crlf), mapped);
  }
  // A fault on line 50000 of each, reached through many blocks.
  std::string vcd = Slurp(dir_ / "big.vcd"), csv = Slurp(dir_ / "big.csv");
  const auto line_start = [](const std::string& text, size_t line) {
    size_t at = 0;
    for (size_t n = 1; n < line; ++n) at = text.find('\n', at) + 1;
    return at;
  };
  vcd.insert(line_start(vcd, 50000), "7x\n");
  csv.insert(line_start(csv, 50000), "1,2,3\n");
  for (const std::string* text : {&vcd, &csv}) {
    std::ofstream(dir_ / "bad.txt", std::ios::binary) << *text;
    for (int way = 0; way < 2; ++way) {
      try {
        if (way == 0) {
          ReadTraceFile((dir_ / "bad.txt").string());
        } else {
          TTrickle trickle(*text, 4093);
          std::istream is(&trickle);
          ReadTrace(is);
        }
        ADD_FAILURE() << "read without error";
      } catch (const ETraceFileError& e) {
        EXPECT_EQ(e.Line(), 50000u) << e.what();
      }
    }
  }
}

// sigrok-cli, as Debian ships it, reads our VCD: its own VCD export of what
// it read gives the same line changes back.
TEST_F(TraceFileOnDisk, SigrokReadsOurVcd) {
  if (std::system("command -v sigrok-cli >/dev/null 2>&1") != 0) GTEST_SKIP() << "sigrok-cli is not installed; skipped";
  const TTrace t = TTrace({{0, 0}, {3, 0x11}, {4, 0x10}, {9, 0x30}, {10, 0x32}, {11, 0x30}, {12, 0xB8},
                              {13, 0xB0}, {20, 0}});
  const fs::path in = dir_ / "ours.vcd", out = dir_ / "sigrok.vcd";
  WriteTraceFile(t, in.string());
  const std::string cmd = "sigrok-cli -I vcd:downsample=1000 -i '" + in.string() + "' -O vcd > '" +
                          out.string() + "' 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string text = Slurp(out);
  text.erase(0, text.find('$'));  // it prints a samplerate line first
  const TTrace back = FromText(text);
  ASSERT_EQ(back.size(), t.size()) << text;
  for (size_t i = 0; i + 1 < t.size(); ++i) {
    EXPECT_EQ(back[i].Time, t[i].Time) << i;
    EXPECT_EQ(back[i].State, t[i].State) << i;
  }
  EXPECT_EQ(back.back().Time, t.back().Time);
}

// At its default options sigrok-cli takes one sample per stamp unit: a 10 ms
// capture is 10^7 samples, each of which must show the record it lies in.
TEST_F(TraceFileOnDisk, SigrokConvertsATenMillisecondCaptureAtItsDefaults) {
  if (std::system("command -v sigrok-cli >/dev/null 2>&1") != 0) GTEST_SKIP() << "sigrok-cli is not installed; skipped";
  const TTrace t = TTrace({{0, 0}, {12.345678901234, 0x11}, {13.5, 0x10}, {250.0625, 0x90}, {251, 0x88},
                              {1000.000001, 0x08}, {1000.75, 0x00}, {9999.9, 0x20}, {10000, 0}});
  const fs::path in = dir_ / "ten.vcd";
  WriteTraceFile(t, in.string());
  // The bound only stops a file sigrok would expand without end (as at
  // 1 ps); this conversion takes some seconds.
  const std::string cmd = "timeout 120 sigrok-cli -i '" + in.string() + "' -O csv 2>/dev/null";
  FILE* pipe = popen(cmd.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::vector<char> buf(1 << 20);
  std::string line, channels;
  uint64_t sample = 0;
  size_t record = 0, wrong = 0;
  uint64_t first_wrong = 0;
  auto sample_row = [&](const std::string& row) {
    // Columns CTS, DSR, RI, DCD, MSR [0]..MSR [7], as the file declares them.
    unsigned lines = 0, byte = 0;
    for (size_t c = 0; c < 12 && row.size() == 23; ++c) {
      const unsigned bit = row[2 * c] == '1';
      if (c < 4) lines |= bit << (4 + c);
      else byte |= bit << (c - 4);
    }
    while (record + 1 < t.size() && static_cast<uint64_t>(TraceTimeToNs(t[record + 1].Time)) <= sample) ++record;
    const unsigned want = static_cast<unsigned>(t[record].State);
    if ((row.size() != 23 || byte != want || lines != (want & 0xF0u)) && !wrong++) first_wrong = sample;
    ++sample;
  };
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) {
    for (size_t i = 0; i < n; ++i) {
      if (buf[i] != '\n') { line += buf[i]; continue; }
      if (line.rfind("; Channels", 0) == 0) channels = line;
      else if (!line.empty() && (line[0] == '0' || line[0] == '1')) sample_row(line);
      line.clear();
    }
  }
  ASSERT_EQ(pclose(pipe), 0) << "sigrok-cli failed or took too long";
  EXPECT_NE(channels.find("CTS, DSR, RI, DCD"), std::string::npos) << channels;
  // The closing stamp's changes may make one sample more.
  EXPECT_GE(sample, 10000000u);
  EXPECT_LE(sample, 10000001u);
  EXPECT_EQ(wrong, 0u) << "first wrong sample at " << first_wrong << " ns";
}

}  // namespace
}  // namespace kestrova
