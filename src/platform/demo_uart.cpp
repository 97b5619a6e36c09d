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

std::unique_ptr<TSimUart> MakeDemoUart(TSimUart::TTimeMode mode) {
  auto sim = std::make_unique<TSimUart>(mode);
  sim->SetGenerator(DemoLevels);
  sim->SetLineHook(TSimUart::DsrFollowsDtr());
  return sim;
}

}  // namespace kestrova
