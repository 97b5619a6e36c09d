// Display settings read from the settings file: defaults, field ranges and
// rounding, exact texts.
#include "display/display_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>

namespace kestrova {
namespace {

// The decimal separator is process-wide state, so each test saves it, runs with a point and puts
// the old one back. The process id in the file name keeps test processes that run at the same time
// from overwriting each other's settings file.
class DisplaySettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_sep_ = DecimalSeparator();
    SetDecimalSeparator('.');
    path_ = ::testing::TempDir() + "display_settings_" + std::to_string(::getpid()) + ".ini";
    // A file left by an earlier process with the same id would break the first-start test, which
    // needs the path to be absent.
    std::remove(path_.c_str());
  }
  void TearDown() override {
    SetDecimalSeparator(saved_sep_);
    std::remove(path_.c_str());
  }
  // The unnamed stream is destroyed at the end of its statement, so the text is flushed and the
  // file closed before TIniFile opens it. Opening truncates, so a second call in the same test
  // replaces the earlier text.
  TDiagramSettings Read(const std::string& text) {
    std::ofstream(path_, std::ios::binary) << text;
    return DisplaySettingsFromIni(TIniFile(path_));
  }

  std::string path_;
  char saved_sep_ = '.';
};

// Compares field by field with EXPECT, so one run reports each field that differs. A field added
// to TDiagramSettings has to be added here too, or a difference in it goes unnoticed.
void ExpectSame(const TDiagramSettings& a, const TDiagramSettings& b) {
  EXPECT_EQ(a.PixPmsSpin, b.PixPmsSpin);
  EXPECT_EQ(a.PixPmsDiv, b.PixPmsDiv);
  EXPECT_EQ(a.VGridSp, b.VGridSp);
  EXPECT_EQ(a.ShowGrid, b.ShowGrid);
  EXPECT_EQ(a.VGridCap, b.VGridCap);
  EXPECT_EQ(a.VGridEven, b.VGridEven);
  EXPECT_EQ(a.GridInMCS, b.GridInMCS);
  EXPECT_EQ(a.Enabled, b.Enabled);
  EXPECT_EQ(a.Inv, b.Inv);
  EXPECT_EQ(a.Colors, b.Colors);
  EXPECT_EQ(a.MarkerA, b.MarkerA);
  EXPECT_EQ(a.MarkerB, b.MarkerB);
}

TEST_F(DisplaySettingsTest, NoFileGivesTheFirstStartSettings) {
  const TDiagramSettings s = DisplaySettingsFromIni(TIniFile(path_));
  EXPECT_EQ(s.PixPmsSpin, 1);
  EXPECT_EQ(s.PixPmsDiv, 1);
  EXPECT_EQ(s.VGridSp, 10);
  EXPECT_FALSE(s.ShowGrid || s.VGridCap || s.VGridEven);
  EXPECT_TRUE(s.GridInMCS);
  EXPECT_EQ(s.Enabled, (std::array<bool, 4>{true, true, true, true}));
  EXPECT_EQ(s.Inv, (std::array<bool, 4>{}));
  EXPECT_EQ(s.Colors, (std::array<TColor, 4>{}));
  ExpectSame(s, DefaultDisplaySettings());
  // A file that exists but has the key under another section must give the same result as no file
  // at all.
  ExpectSame(Read("[other]\nPixPmsSpin=5\n"), DefaultDisplaySettings());
}

// The getters return double so that numbers, flags and colours fit one table. Even the largest
// colour, 0xFFFFFFFF, is exact in a double.
struct TKeyCase {
  const char* ini;
  double (*get)(const TDiagramSettings&);
  double want;
};

double Spin(const TDiagramSettings& s) { return static_cast<double>(s.PixPmsSpin); }
double Div(const TDiagramSettings& s) { return static_cast<double>(s.PixPmsDiv); }
double Grid(const TDiagramSettings& s) { return static_cast<double>(s.VGridSp); }
double Mcs(const TDiagramSettings& s) { return s.GridInMCS; }
double ShowRI(const TDiagramSettings& s) { return s.Enabled[2]; }
double InvDCD(const TDiagramSettings& s) { return s.Inv[3]; }
double GridOn(const TDiagramSettings& s) { return s.ShowGrid; }
double Even(const TDiagramSettings& s) { return s.VGridEven; }
double CtsColor(const TDiagramSettings& s) { return s.Colors[0]; }
double DcdColor(const TDiagramSettings& s) { return s.Colors[3]; }

TEST_F(DisplaySettingsTest, EachKeyIsReadWithItsRangeAndRules) {
  // Out-of-range numbers go to the nearer limit, as 250 gives 100, while text that is no number
  // gives the default. 1e400 counts as the latter: it yields the default 10, not the limit
  // 1000000. GridIn is compared with its case, and an empty value there turns the flag off
  // although a missing key leaves it on.
  const TKeyCase cases[] = {
      {"[main]\nPixPmsSpin=250", Spin, 100},   {"[main]\nPixPmsSpin=2.5", Spin, 3},
      {"[main]\nPixPmsSpin=0", Spin, 1},       {"[main]\nPixPmsSpin=-7", Spin, 1},
      {"[main]\nPixPmsSpin=3.49", Spin, 3},    {"[main]\nPixPmsSpin=2,5", Spin, 1},  // not the locale's point
      {"[main]\nPixPmsSpin=junk", Spin, 1},    {"[MAIN]\npixpmsspin= 42 ", Spin, 42},
      {"[main]\nPixPmsDiv=99.5", Div, 100},    {"[main]\nPixPmsDiv=1e1", Div, 10},
      {"[main]\nPixPmsDiv=", Div, 1},          {"[main]\nVGridSp=0", Grid, 1},
      {"[main]\nVGridSp=2000000", Grid, 1000000}, {"[main]\nVGridSp=12.5", Grid, 13},
      {"[main]\nVGridSp=1e400", Grid, 10},     {"[main]\nGridIn=mcs", Mcs, 1},
      {"[main]\nGridIn=MCS", Mcs, 0},          {"[main]\nGridIn=us", Mcs, 0},
      {"[main]\nGridIn=", Mcs, 0},             {"[main]\nShowRI=0", ShowRI, 0},
      {"[main]\nShowRI=yes", ShowRI, 1},       {"[main]\nInvDCD=$10", InvDCD, 1},
      {"[main]\nShowGrid=1", GridOn, 1},       {"[main]\nVGridEven=-1", Even, 1},
      {"[colors]\nCTSColor=255", CtsColor, 255}, {"[colors]\nCTSColor=$FFFFFFFF", CtsColor, 0xFFFFFFFFu},
      {"[colors]\nDCDColor=0x00FF00", DcdColor, 0x00FF00}, {"[colors]\nDCDColor=red", DcdColor, 0},
      {"[main]\nDCDColor=255", DcdColor, 0},   // colours live in their own section
  };
  // Read rewrites the file for every row, so no key carries over from the row before.
  for (const auto& c : cases) EXPECT_EQ(c.get(Read(c.ini)), c.want) << c.ini;
}

// Infinities end at the limits and NaN at the lower one. The row -2.5 giving -3 tells rounding
// away from zero from rounding to even, which would give -2.
TEST(SpinFieldValueTest, ClampsThenRoundsHalfAwayFromZero) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    Extended v;
    TSpinRange r;
    Extended want;
  } cases[] = {
      {2.5, kPixPmsRange, 3},         {99.5, kPixPmsRange, 100},     {100.4, kPixPmsRange, 100},
      {0.4, kPixPmsRange, 1},         {-2.5, {-10, 10}, -3},          {inf, kCaptureTimeRange, 1000000},
      {-inf, kVGridSpRange, 1},       {std::nan(""), kPixPmsRange, 1}, {1e300, kVGridSpRange, 1000000},
  };
  for (const auto& c : cases) EXPECT_EQ(SpinFieldValue(c.v, c.r), c.want) << static_cast<double>(c.v);
}

}  // namespace
}  // namespace kestrova
