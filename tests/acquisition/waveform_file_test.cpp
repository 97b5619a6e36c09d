#include "acquisition/waveform_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/sim_uart.h"

namespace kestrova {
namespace {

TWaveform Parse(const std::string& text) {
  std::istringstream is(text);
  return ParseWaveform(is);
}

TEST(WaveformFile, ReadsTimesUnitsLevelsAndSettings) {
  const TWaveform w = Parse(
      "# a CTS pulse, then DCD with DSR\n"
      "cost_ns 250\n"
      "pump_ns 0\n"
      "tsc 2400   # counts per µs\n"
      "loop dtr DSR\n"
      "\n"
      "0 -\n"
      "1000500 CTS\n"
      "1000.6ms 0x00\n"
      "1.0007s dcd+DSR\n"
      "1000800000ns 0xF0\n");
  EXPECT_EQ(w.CostNs, 250u);
  EXPECT_EQ(w.PumpNs, 0u);
  ASSERT_TRUE(w.TscPerUs.has_value());
  EXPECT_EQ(*w.TscPerUs, 2400u);
  ASSERT_EQ(w.Loops.size(), 1u);
  EXPECT_EQ(w.Loops[0].Output, 0x01);
  EXPECT_EQ(w.Loops[0].Input, 0x20);
  ASSERT_EQ(w.Changes.size(), 5u);
  EXPECT_EQ(w.Changes[1].TimeUs, 1000500);
  EXPECT_EQ(w.Changes[1].Levels, 0x10);
  EXPECT_DOUBLE_EQ(w.Changes[2].TimeUs, 1000600);
  EXPECT_EQ(w.Changes[3].Levels, 0xA0);
  EXPECT_DOUBLE_EQ(w.Changes[4].TimeUs, 1000800);
  EXPECT_EQ(w.LevelsAt(1000499.9), 0x00);
  EXPECT_EQ(w.LevelsAt(1000500), 0x10);
  EXPECT_EQ(w.LevelsAt(5e6), 0xF0);
}

TEST(WaveformFile, DefaultsWhenSettingsAreAbsent) {
  const TWaveform w = Parse("");
  EXPECT_TRUE(w.Changes.empty());
  EXPECT_EQ(w.CostNs, TSimUart::kDefaultAccessCostNs);
  EXPECT_EQ(w.PumpNs, kDefaultPumpNs);
  EXPECT_FALSE(w.TscPerUs.has_value());
  EXPECT_TRUE(w.Loops.empty());
}

// The UART sees the file's levels from the moment of Start, its wiring and
// its cost.
TEST(WaveformFile, DrivesTheSimulatedUart) {
  const TWaveform w = Parse("cost_ns 1000\nloop RTS RI\n10 DCD\n");
  TSimUart uart;
  uart.AdvanceNs(7000);  // time before the capture starts
  w.Configure(uart);
  w.Start(uart);
  ASSERT_TRUE(uart.Open(0x3F8));
  EXPECT_EQ(uart.In(0x3FE) & 0xF0, 0x00);  // at 0 µs of the file
  uart.Out(0x3FC, 0x02);                  // RTS up, looped to RI
  EXPECT_EQ(uart.In(0x3FE) & 0xF0, 0x40);
  uart.AdvanceNs(6000);                   // 9 µs of the file
  EXPECT_EQ(uart.In(0x3FE) & 0xF0, 0x40);
  EXPECT_EQ(uart.In(0x3FE) & 0xF0, 0xC0);  // 10 µs
  EXPECT_EQ(uart.NowNs(), 7000u + 11000u);
}

struct TBadWave {
  const char* name;
  const char* text;
  size_t line;
  const char* says;
};

class WaveformFileBad : public ::testing::TestWithParam<TBadWave> {};

TEST_P(WaveformFileBad, GivesAnErrorNamingTheLine) {
  const TBadWave& c = GetParam();
  try {
    Parse(std::string(c.text, c.text + std::char_traits<char>::length(c.text)));
    FAIL() << "parsed without error";
  } catch (const EWaveformError& e) {
    EXPECT_EQ(e.Line(), c.line) << e.what();
    EXPECT_NE(e.Reason().find(c.says), std::string::npos) << e.what();
    EXPECT_EQ(std::string(e.what()).rfind("Строка " + std::to_string(c.line) + ": ", 0), 0u) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, WaveformFileBad,
    ::testing::Values(TBadWave{"backwards", "10 CTS\n5 -\n", 2, "расти"},
                      TBadWave{"same_time", "10 CTS\n10 -\n", 2, "расти"},
                      TBadWave{"negative", "-1 CTS\n", 1, "отрицательно"},
                      TBadWave{"huge", "# x\n1e300 CTS\n", 2, "слишком велико"},
                      TBadWave{"not_number", "abc CTS\n", 1, "не число"},
                      TBadWave{"unit", "5 min\n", 1, "линия"},
                      TBadWave{"time_unit", "5h CTS\n", 1, "единица"},
                      TBadWave{"line_name", "0 RTS\n", 1, "линия"},
                      TBadWave{"change_bits", "0 0x11\n", 1, "биты"},
                      TBadWave{"hex_junk", "0 0xZZ\n", 1, "шестнадцатеричный"},
                      TBadWave{"missing_levels", "\n\n5\n", 3, "время уровни"},
                      TBadWave{"extra_word", "5 CTS DSR\n", 1, "время уровни"},
                      TBadWave{"cost", "cost_ns -3\n", 1, "cost_ns"},
                      TBadWave{"cost_zero", "cost_ns 0\n", 1, "cost_ns"},
                      TBadWave{"pump", "pump_ns x\n", 1, "pump_ns"},
                      TBadWave{"cost_twice", "cost_ns 1\ncost_ns 2\n", 2, "второй раз"},
                      TBadWave{"tsc_zero", "tsc 0\n", 1, "tsc"},
                      TBadWave{"loop_output", "loop CTS DSR\n", 1, "RTS или DTR"},
                      TBadWave{"loop_input", "loop RTS CTS+DSR\n", 1, "одна линия"},
                      TBadWave{"binary", "0 CTS\n\x01\x02\x7f\xff\n", 2, "время"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WaveformFileBad, NulByteAndLongLine) {
  EXPECT_THROW(Parse(std::string("0 CTS\n1 \0DSR\n", 13)), EWaveformError);
  try {
    Parse("0 CTS\n" + std::string(10000, '1') + " CTS\n");
    FAIL();
  } catch (const EWaveformError& e) {
    EXPECT_EQ(e.Line(), 2u);
  }
}

TEST(WaveformFileBad, FileErrorsNameTheFile) {
  const auto path = std::filesystem::temp_directory_path() / ("kestrova-wave-" + std::to_string(getpid()) + ".txt");
  std::ofstream(path) << "0 CTS\n7 XYZ\n";
  try {
    ReadWaveformFile(path.string());
    FAIL();
  } catch (const EWaveformError& e) {
    EXPECT_EQ(std::string(e.what()), "Ошибка в файле формы сигналов «" + path.string() + "», строка 2: " + e.Reason());
  }
  std::filesystem::remove(path);
  EXPECT_THROW(ReadWaveformFile(path.string()), EWaveformError);
  EXPECT_THROW(ReadWaveformFile(std::filesystem::temp_directory_path().string()), EWaveformError);
}

}  // namespace
}  // namespace kestrova
