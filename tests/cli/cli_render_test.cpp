// The render command: the same picture bytes as the window's save, and no
// picture at all from a trace file that cannot be read.
#include <gtest/gtest.h>

#include <algorithm>

#include "cli/cli.h"
#include "cli_fixture.h"
#include "display/diagram_renderer.h"
#include "display/display_settings.h"
#include "export/picture_file.h"
#include "platform/ini_file.h"

namespace kestrova::cli {
namespace {

class CliRenderTest : public ::testing::Test, public CliFixture {
 protected:
  void SetUp() override {
    saved_sep_ = DecimalSeparator();
    SetDecimalSeparator(',');  // grid captions as a Russian locale writes them
  }
  void TearDown() override { SetDecimalSeparator(saved_sep_); }

  // A trace from a simulated capture, as a CSV file.
  std::string CapturedTrace() {
    const std::string wave = Write("wave.txt", "1001ms CTS\n1002ms CTS+RI\n1003500us DCD\n1006ms DSR+DCD\n");
    EXPECT_EQ(Cli({"capture", "--simulate", wave, "--trigger", "none", "-o", Path("trace.csv")}), kExitOk) << err;
    return Path("trace.csv");
  }
  // What the window's save writes for that trace and those settings.
  std::string WindowPicture(const std::string& trace_path, const TDiagramSettings& s, int32_t h, int filter) {
    const std::string path = Path("reference" + std::string(PictureFileType(filter).Extension));
    SaveDiagram(ReadTraceFile(trace_path), s, h, path, filter);
    return Read(path);
  }

  char saved_sep_ = '.';
};

TEST_F(CliRenderTest, GivesTheBytesOfTheWindowsSaveInEveryFormat) {
  const std::string trace = CapturedTrace();
  const std::string ini = Write("Kestrova.ini",
                                "[main]\nPixPmsSpin=3\nPixPmsDiv=20\nShowGrid=1\nVGridCap=1\nVGridSp=500\n"
                                "ShowDSR=0\nInvRI=1\nGridIn=ms\n[colors]\nCTSColor=255\nRIColor=$FF0000\n");
  TDiagramSettings s = DisplaySettingsFromIni(TIniFile(ini));
  s.MarkerA = 1500;
  s.MarkerB = 7000;
  for (const TPictureFileType& type : kPictureFileTypes) {
    const int filter = type.FilterIndex;
    const std::string name = "cli" + std::string(type.Extension);
    ASSERT_EQ(Cli({"render", trace, "--ini", ini, "--marker-a", "1500", "--marker-b", "7000", "--height", "250", "-o",
                   Path(name)}),
              kExitOk)
        << err;
    const std::string got = Read(Path(name));
    EXPECT_FALSE(got.empty());
    EXPECT_EQ(got, WindowPicture(trace, s, 250, filter)) << name;
  }
}

TEST_F(CliRenderTest, WithoutOptionsTheFirstStartSettingsAndTheWindowsHeight) {
  const std::string trace = CapturedTrace();
  ASSERT_EQ(Cli({"render", trace, "-o", Path("cli.bmp")}), kExitOk) << err;
  EXPECT_EQ(Read(Path("cli.bmp")), WindowPicture(trace, DefaultDisplaySettings(), 235, 3));
  EXPECT_NE(out.find(" x 235"), std::string::npos) << out;
}

TEST_F(CliRenderTest, BadTraceFilesGiveExitCode1AndNoPicture) {
  const std::string good_vcd =
      "$timescale 1 ps $end\n$scope module uart $end\n$var wire 1 ! CTS $end\n$upscope $end\n"
      "$enddefinitions $end\n#0\n0!\n#5000000\n1!\n#9000000\n0!\n";
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"truncated.vcd", good_vcd.substr(0, good_vcd.find("$enddefinitions"))},
      {"truncated.csv", "time_us,state,CTS,DSR,RI,DCD\n0,0,0,0,0,0\n5,16,1,0"},
      {"header.csv", "time,state,CTS,DSR,RI,DCD\n0,0,0,0,0,0\n5,0,0,0,0,0\n"},
      {"backwards.csv", "time_us,state,CTS,DSR,RI,DCD\n0,0,0,0,0,0\n5,16,1,0,0,0\n4,0,0,0,0,0\n"},
      {"backwards.vcd", "$timescale 1 us $end\n$var wire 1 ! CTS $end\n$enddefinitions $end\n#0\n0!\n#9\n1!\n#5\n0!\n"},
      {"levels.csv", "time_us,state,CTS,DSR,RI,DCD\n0,0,0,0,0,0\n5,16,0,0,0,0\n"},
      {"junk.csv", std::string("\x7F" "ELF\x02\x01\x01\0\0\0\xFF\xFE\x13\x37\n\x01\x02", 18)},
      {"empty.vcd", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.name, c.text);
    EXPECT_EQ(Cli({"render", path, "-o", Path("out.gif")}), kExitFailure);
    EXPECT_NE(err.find(c.name), std::string::npos) << err;
    EXPECT_FALSE(Exists("out.gif"));
  }
  EXPECT_EQ(Cli({"render", Path("missing.csv"), "-o", Path("out.gif")}), kExitFailure);
  EXPECT_NE(err.find("missing.csv"), std::string::npos) << err;
  // A good file reads, so the cases above fail for their faults alone.
  EXPECT_EQ(Cli({"render", Write("good.vcd", good_vcd), "-o", Path("out.gif")}), kExitOk) << err;
}

TEST_F(CliRenderTest, DrawingOrSavingThatFailsLeavesNoPicture) {
  const std::string trace = CapturedTrace();
  // A settings file named but not there, or a folder in its place: the
  // same message, not a drawing with the defaults.
  std::filesystem::create_directory(Path("settings.d"));
  for (const char* ini : {"nowhere.ini", "settings.d"}) {
    EXPECT_EQ(Cli({"render", trace, "--ini", Path(ini), "-o", Path("out.jpg")}), kExitFailure) << ini;
    EXPECT_EQ(err, "Ошибка: не удалось открыть файл настроек «" + Path(ini) + "»\n");
  }
  std::filesystem::remove(Path("settings.d"));
  // A diagram of 10^11 columns at 100 pixels per µs.
  const std::string huge = Write("huge.csv", "time_us,state,CTS,DSR,RI,DCD\n0,0,0,0,0,0\n1000000000,0,0,0,0,0\n");
  const std::string fast = Write("fast.ini", "[main]\nPixPmsSpin=100\n");
  // JPEG and GIF refuse its size before it is drawn, with their own
  // messages; PNG, which could hold its sides, finds no memory for it.
  const struct {
    const char* name;
    const char* error;
  } too_big[] = {{"out.jpg", "JPEG error #41"},
                 {"out.gif", "слишком велика для формата GIF"},
                 {"out.png", "Слишком большое изображение"}};
  for (const auto& c : too_big) {
    EXPECT_EQ(Cli({"render", huge, "--ini", fast, "-o", Path(c.name)}), kExitFailure);
    EXPECT_NE(err.find(c.error), std::string::npos) << err;
  }
  // An SVG of the same diagram with a grid line in every column.
  const std::string grid = Write("grid.ini", "[main]\nPixPmsSpin=100\nShowGrid=1\nVGridSp=1\n");
  EXPECT_EQ(Cli({"render", huge, "--ini", grid, "-o", Path("out.svg")}), kExitFailure);
  EXPECT_NE(err.find("256 МБ"), std::string::npos) << err;
  // A folder that is not there.
  EXPECT_EQ(Cli({"render", trace, "-o", Path("no-such-folder/out.jpg")}), kExitFailure);
  EXPECT_NE(err.find("out.jpg"), std::string::npos) << err;
  // A trace of record 0 alone has no columns.
  const std::string one = Write("one.csv", "time_us,state,CTS,DSR,RI,DCD\n0,0,0,0,0,0\n");
  EXPECT_EQ(Cli({"render", one, "-o", Path("out.jpg")}), kExitFailure);
  EXPECT_NE(err.find("Диаграмма пуста"), std::string::npos) << err;

  std::vector<std::string> files = Files();
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"fast.ini", "grid.ini", "huge.csv", "one.csv", "trace.csv", "wave.txt"}));
}

}  // namespace
}  // namespace kestrova::cli
