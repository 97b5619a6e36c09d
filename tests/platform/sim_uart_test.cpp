// The simulated UART: register file, modem status change bits, loopback,
// line hooks and its virtual clock.
#include <gtest/gtest.h>

#include "platform/demo_uart.h"
#include "platform/sim_uart.h"

namespace kestrova {
namespace {

constexpr uint16_t B = 0x3F8;

class SimUartTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(sim.Open(B)); }
  uint8_t Msr() { return sim.In(B + uart::kMsr); }
  // Each register access costs 500 ns of virtual time, and the exact times expected in the tests
  // below are built on that number.
  TSimUart sim{TSimUart::TTimeMode::Virtual, 500};
};

TEST_F(SimUartTest, DivisorLatchIsReachedOnlyWhileDlabIsSet) {
  // 0x83 is the DLAB bit 0x80 plus 0x03 for 8N1. While DLAB is set, offsets 0 and 1 are the low
  // and high divisor bytes, so 0x01 and 0x00 make divisor 1.
  sim.Out(B + uart::kLcr, 0x83);
  sim.Out(B + 0, 0x01);
  sim.Out(B + 1, 0x00);
  EXPECT_EQ(sim.In(B + 0), 0x01);
  sim.Out(B + uart::kLcr, 0x03);
  sim.Out(B + 0, 0x41);  // transmitter, not the latch
  sim.Out(B + 1, 0x05);  // interrupt enable, not the latch
  EXPECT_EQ(sim.Divisor(), 1);
  EXPECT_EQ(sim.Lcr(), 0x03);
  EXPECT_EQ(sim.In(B + uart::kLcr), 0x03);
  EXPECT_EQ(sim.In(B + 0), 0);  // receiver: nothing received
  EXPECT_EQ(sim.Scratch(uart::kIer), 0x05);
  // Unlike on a real 16550, the scratch register does not return what was written to it.
  sim.Out(B + uart::kScr, 0x99);
  EXPECT_EQ(sim.In(B + uart::kScr), 0);
  EXPECT_EQ(sim.In(B + uart::kLsr), 0);
}

TEST_F(SimUartTest, McrReadsBackWhatWasWritten) {
  sim.SetMcr(0x0B);
  EXPECT_EQ(sim.In(B + uart::kMcr), 0x0B);
  sim.Out(B + uart::kMcr, 0x08);
  EXPECT_EQ(sim.In(B + uart::kMcr), 0x08);
}

// Input levels change between two reads of the MSR; the second read shows
// levels and change bits.
struct TDeltaCase {
  const char* name;
  uint8_t before;
  // Needs at least one entry, because the test takes the last one as the levels left once the
  // change bits are cleared.
  std::vector<uint8_t> changes;  // levels taken one after another between the reads
  uint8_t expected;
};

class SimUartDeltaTest : public ::testing::TestWithParam<TDeltaCase> {};

TEST_P(SimUartDeltaTest, SecondReadShowsLevelsAndChangeBits) {
  const TDeltaCase& c = GetParam();
  TSimUart sim(TSimUart::TTimeMode::Virtual, 500);
  ASSERT_TRUE(sim.Open(B));
  // Waveform times are in microseconds. The changes fall at 10.1, 10.2 and so on, after the first
  // read at 0 and well before the second one, which follows the 20 µs advance.
  std::vector<TLevelChange> wave{{0, c.before}};
  double t = 10;
  for (uint8_t v : c.changes) wave.push_back({t += 0.1, v});
  sim.SetWaveform(wave);
  // Only the levels are compared, since a starting level such as 0x10 already counts as a change
  // from idle. This read also clears those bits, leaving the second read with just the later
  // changes.
  EXPECT_EQ(sim.In(B + uart::kMsr) & 0xF0, c.before);
  sim.AdvanceNs(20000);
  EXPECT_EQ(sim.In(B + uart::kMsr), c.expected) << c.name;
  EXPECT_EQ(sim.In(B + uart::kMsr), c.changes.back()) << c.name << ": the read clears the change bits";
}

// The expected byte is the final levels in the high half plus the change bits in the low half. A
// CTS pulse 0x10, 0x00 ends with no level but still gives 0x01. When all lines rise the result is
// 0xF0 + 0x0B = 0xFB, without 0x04, because RI sets its bit only when it falls.
INSTANTIATE_TEST_SUITE_P(
    SimUart, SimUartDeltaTest,
    ::testing::Values(TDeltaCase{"CtsRise", 0x00, {0x10}, 0x11}, TDeltaCase{"CtsFall", 0x10, {0x00}, 0x01},
                      TDeltaCase{"DsrRise", 0x00, {0x20}, 0x22}, TDeltaCase{"DsrFall", 0x20, {0x00}, 0x02},
                      TDeltaCase{"RiRiseSetsNoBit", 0x00, {0x40}, 0x40},
                      TDeltaCase{"RiFallSetsTrailingEdge", 0x40, {0x00}, 0x04},
                      TDeltaCase{"DcdRise", 0x00, {0x80}, 0x88}, TDeltaCase{"DcdFall", 0x80, {0x00}, 0x08},
                      TDeltaCase{"CtsPulseBetweenReads", 0x00, {0x10, 0x00}, 0x01},
                      TDeltaCase{"RiPulseBetweenReads", 0x00, {0x40, 0x00}, 0x04},
                      TDeltaCase{"RiDipBetweenReads", 0x40, {0x00, 0x40}, 0x44},
                      TDeltaCase{"AllLinesRise", 0x00, {0xF0}, 0xFB},
                      TDeltaCase{"DcdAndCtsInTurn", 0x00, {0x80, 0x90}, 0x99}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimUartTest, LoopbackFeedsTheInputsFromTheModemControlOutputs) {
  sim.SetWaveform({{0, 0xF0}});  // outside lines all active: loopback hides them
  sim.Out(B + uart::kMcr, uart::kMcrLoop);
  EXPECT_EQ(Msr() & 0xF0, 0x00);
  struct {
    uint8_t mcr, lines;
  } cases[] = {{uart::kMcrRts, 0x10}, {uart::kMcrDtr, 0x20}, {uart::kMcrOut1, 0x40}, {uart::kMcrOut2, 0x80},
               {0x0F, 0xF0}};
  for (const auto& c : cases) {
    sim.Out(B + uart::kMcr, uart::kMcrLoop | c.mcr);
    EXPECT_EQ(Msr() & 0xF0, c.lines) << int(c.mcr);
    // Dropping the outputs and reading once more clears the change bits, so each case, and the
    // exact comparisons after the loop, start from a quiet state.
    sim.Out(B + uart::kMcr, uart::kMcrLoop);
    Msr();
  }
  // Change bits as for real inputs: RTS up gives CTS and its change bit,
  // OUT1 up and down gives the trailing RI edge only.
  sim.Out(B + uart::kMcr, uart::kMcrLoop | uart::kMcrRts);
  EXPECT_EQ(Msr(), 0x11);
  sim.Out(B + uart::kMcr, uart::kMcrLoop | uart::kMcrRts | uart::kMcrOut1);
  sim.Out(B + uart::kMcr, uart::kMcrLoop | uart::kMcrRts);
  // 0x14 is the CTS level 0x10 plus the RI trailing edge 0x04. The CTS change bit is gone because
  // the read before cleared it.
  EXPECT_EQ(Msr(), 0x14);
  // Leaving loopback shows the outside lines again.
  sim.Out(B + uart::kMcr, 0);
  EXPECT_EQ(Msr() & 0xF0, 0xF0);
}

TEST_F(SimUartTest, DsrFollowsDtrThroughTheLineHook) {
  sim.SetLineHook(TSimUart::DsrFollowsDtr());
  sim.SetWaveform({{0, 0x10}});
  EXPECT_EQ(Msr(), 0x11);
  sim.Out(B + uart::kMcr, uart::kMcrDtr);
  // The hook adds DSR to the waveform's lines instead of replacing them: CTS 0x10, DSR 0x20 and
  // the DSR change bit 0x02 make 0x32. After DTR drops, 0x12 keeps CTS and reports the DSR fall.
  EXPECT_EQ(Msr(), 0x32);
  sim.Out(B + uart::kMcr, 0);
  EXPECT_EQ(Msr(), 0x12);
}

TEST_F(SimUartTest, EveryAccessCostsVirtualTimeAndTheClockShowsIt) {
  IClock& clock = sim.Clock();
  EXPECT_EQ(sim.NowNs(), 0u);
  sim.In(B + uart::kMsr);
  sim.Out(B + uart::kMcr, 0);
  // Two accesses at 500 ns each. The performance counter runs at 1 GHz, so its value equals the
  // nanoseconds.
  EXPECT_EQ(sim.NowNs(), 1000u);
  EXPECT_EQ(clock.PerformanceCounter(), 1000);
  EXPECT_EQ(clock.PerformanceFrequency(), 1000000000);
  EXPECT_EQ(sim.NowNs(), 1000u) << "reading the clock costs nothing";
  clock.SleepMs(1500);
  EXPECT_EQ(clock.TickCount(), 1500u);
  // The 1500 ms sleep adds 1,500,000,000 ns to the 1000 already spent; the tick count drops the
  // odd microsecond and shows 1500.
  EXPECT_EQ(sim.NowNs(), 1500001000u);
  EXPECT_FALSE(clock.HasTSC());
  EXPECT_EQ(clock.ReadTSC(), 0u);
  sim.SetTSC(true, 2400);
  EXPECT_TRUE(clock.HasTSC());
  // The rate is in cycles per microsecond, so 1,500,001,000 ns at 2400 gives 3,600,002,400 cycles.
  EXPECT_EQ(clock.ReadTSC(), 1500001000ull * 2400 / 1000);
}

TEST_F(SimUartTest, TheTickCountWrapsAt32Bits) {
  // 2^32 milliseconds plus 7 ms, in nanoseconds. The shift needs the 64-bit operand, as 1 << 32
  // does not fit an int.
  sim.AdvanceNs((uint64_t{1} << 32) * 1000000 + 7000000);
  EXPECT_EQ(sim.Clock().TickCount(), 7u);
}

TEST_F(SimUartTest, AWaveformIsFollowedInTime) {
  // A read samples the lines first and then costs its 0.5 µs, which is why 4 µs of advance after
  // the first read lands on 4.5. Before the first entry all lines are low, and the last read, at
  // 8.5 µs, finds only the change bit of the DCD fall.
  sim.SetWaveform({{5, 0x80}, {8, 0x00}});
  EXPECT_EQ(Msr(), 0x00);  // at 0 µs
  sim.AdvanceNs(4000);     // 4.5 µs
  EXPECT_EQ(Msr(), 0x00);
  sim.AdvanceNs(500);  // 5.5 µs
  EXPECT_EQ(Msr(), 0x88);
  sim.AdvanceNs(1000);  // 7 µs
  EXPECT_EQ(Msr(), 0x80);
  sim.AdvanceNs(1000);
  EXPECT_EQ(Msr(), 0x08);
}

TEST_F(SimUartTest, AccessesOutsideTheRegistersOrWhileClosedReachNothing) {
  sim.SetWaveform({{0, 0xF0}});
  sim.SetLogging(true);
  EXPECT_EQ(sim.In(B + 8), 0);
  EXPECT_EQ(sim.In(B - 1), 0);
  sim.Out(B - 4, 0x1F);  // what would be B + 4 of another port
  EXPECT_EQ(sim.Mcr(), 0);
  sim.Close();
  EXPECT_EQ(sim.In(B + uart::kMsr), 0);
  sim.Out(B + uart::kMcr, 0x03);
  EXPECT_EQ(sim.Mcr(), 0);
  // Logging was on throughout, so this shows that neither the addresses outside the eight
  // registers nor the accesses after Close were recorded.
  EXPECT_TRUE(sim.Log().empty());
}

TEST_F(SimUartTest, OpenCanBeMadeToFail) {
  // SetUp has already opened the port, so it is closed first to make the next Open a fresh
  // attempt.
  sim.Close();
  sim.SetOpenError("порт занят");
  EXPECT_FALSE(sim.Open(B));
  EXPECT_FALSE(sim.Opened());
  EXPECT_EQ(sim.LastError(), "порт занят");
  sim.SetOpenError("");
  EXPECT_TRUE(sim.Open(B));
  EXPECT_TRUE(sim.LastError().empty());
}

TEST_F(SimUartTest, TheLogHoldsEveryAccessWithItsTime) {
  sim.SetLogging(true);
  sim.Out(B + uart::kMcr, 0x03);
  sim.In(B + uart::kMcr);
  ASSERT_EQ(sim.Log().size(), 2u);
  EXPECT_EQ(sim.Log()[0].TimeNs, 0u);
  EXPECT_TRUE(sim.Log()[0].Write);
  EXPECT_EQ(sim.Log()[0].Address, B + uart::kMcr);
  EXPECT_EQ(sim.Log()[0].Value, 0x03);
  // An entry carries the time at which its access began: the write starts at 0 and the read 500 ns
  // later.
  EXPECT_EQ(sim.Log()[1].TimeNs, 500u);
  EXPECT_FALSE(sim.Log()[1].Write);
  EXPECT_EQ(sim.Log()[1].Value, 0x03);
}

// DemoLevels takes nanoseconds. The checks sit on both sides of an edge, because an interval
// includes its start but not its end: CTS is still active at 499999 and off at 500000.
TEST(DemoUartTest, LinesFollowTheirPeriods) {
  // CTS: 1 kHz square wave, active in the first half of each millisecond.
  EXPECT_TRUE(DemoLevels(0) & uart::kMsrCts);
  EXPECT_TRUE(DemoLevels(499999) & uart::kMsrCts);
  EXPECT_FALSE(DemoLevels(500000) & uart::kMsrCts);
  EXPECT_TRUE(DemoLevels(1000000) & uart::kMsrCts);
  // RI: 100 µs pulses every 2.5 ms.
  EXPECT_TRUE(DemoLevels(2500000) & uart::kMsrRi);
  EXPECT_TRUE(DemoLevels(2599999) & uart::kMsrRi);
  EXPECT_FALSE(DemoLevels(2600000) & uart::kMsrRi);
  // DCD: toggles every 3.7 ms.
  EXPECT_FALSE(DemoLevels(3699999) & uart::kMsrDcd);
  // 3.7 ms is half a DCD period, so the line is low again at 7.4 ms.
  EXPECT_TRUE(DemoLevels(3700000) & uart::kMsrDcd);
  EXPECT_FALSE(DemoLevels(7400000) & uart::kMsrDcd);
  // DSR: 400 µs pulses every 1.6 ms.
  EXPECT_TRUE(DemoLevels(1600000) & uart::kMsrDsr);
  EXPECT_TRUE(DemoLevels(1999999) & uart::kMsrDsr);
  EXPECT_FALSE(DemoLevels(2000000) & uart::kMsrDsr);
}

TEST(DemoUartTest, DsrFollowsDtr) {
  auto sim = MakeDemoUart(TSimUart::TTimeMode::Virtual);
  ASSERT_TRUE(sim->Open(B));
  // At 500 µs the 400 µs pulse is over and the next starts at 1.6 ms, so DSR can come only from
  // DTR. Inside a pulse the last check would fail.
  sim->AdvanceNs(500000);  // between two of the generator's DSR pulses
  sim->Out(B + uart::kMcr, uart::kMcrDtr);
  EXPECT_TRUE(sim->In(B + uart::kMsr) & uart::kMsrDsr);
  sim->Out(B + uart::kMcr, 0);
  EXPECT_FALSE(sim->In(B + uart::kMsr) & uart::kMsrDsr);
}

}  // namespace
}  // namespace kestrova
