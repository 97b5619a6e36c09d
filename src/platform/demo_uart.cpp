/*
 * Computes modem input levels as pure functions of time and builds simulated UARTs that use them
 * as generators. UartDemoLevels takes the other inputs from DemoLevels and replaces only RI with a
 * serial bit stream.
 */
#include "platform/demo_uart.h"

namespace kestrova {

uint8_t DemoLevels(uint64_t time_ns) {
  const uint64_t us = time_ns / 1000;
  uint8_t v = 0;
  if (us % 1000 < 500) v |= uart::kMsrCts;
  if (us % 2500 < 100) v |= uart::kMsrRi;
  if ((us / 3700) % 2 == 1) v |= uart::kMsrDcd;
  if (us % 1600 < 400) v |= uart::kMsrDsr;
  return v;
}

uint8_t UartDemoLevels(uint64_t time_ns) {
  // Time counted in 1/9600 ns, so that one bit is exactly 10^9 units.
  constexpr uint64_t kBit = 1000000000, kChars = sizeof kUartDemoText - 1;
  constexpr uint64_t kPeriod = kChars * 10 * kBit + 1000000 * uint64_t{kUartDemoBaud};
  // The ten characters make kPeriod 109.6 * 10^9 units: bits 0 to 99 carry text, the rest is idle.
  // In 'K' (0x4B) bit 0 is the start bit and sets RI, bit 1 is a data 1 and leaves it clear, bit 3
  // is a data 0 and sets it.
  const uint64_t bit = (time_ns * kUartDemoBaud % kPeriod) / kBit;
  bool space = false;  // RI set
  if (bit < kChars * 10) {
    const auto c = uint8_t(kUartDemoText[bit / 10]);
    const uint64_t b = bit % 10;
    space = b == 0 || (b <= 8 && !((c >> (b - 1)) & 1));
  }
  return uint8_t((DemoLevels(time_ns) & ~uart::kMsrRi) | (space ? uart::kMsrRi : 0));
}

namespace {

std::unique_ptr<TSimUart> MakeDemo(TSimUart::TTimeMode mode, TSimUart::TGenerator generator) {
  auto sim = std::make_unique<TSimUart>(mode);
  sim->SetGenerator(std::move(generator));
  sim->SetLineHook(TSimUart::DsrFollowsDtr());
  return sim;
}

}  // namespace

std::unique_ptr<TSimUart> MakeDemoUart(TSimUart::TTimeMode mode) { return MakeDemo(mode, DemoLevels); }

std::unique_ptr<TSimUart> MakeUartDemoUart(TSimUart::TTimeMode mode) { return MakeDemo(mode, UartDemoLevels); }

}  // namespace kestrova
