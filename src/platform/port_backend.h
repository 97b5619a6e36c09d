#pragma once
// What the port layer needs of a way to reach the UART's registers: direct
// port I/O, the operating system's serial driver, or a simulated UART.
#include <cstdint>
#include <string>

namespace kestrova {

class IPortBackend {
 public:
  virtual ~IPortBackend() = default;
  // Gains access to the eight registers base..base+7 (16-bit sums).
  virtual bool Open(uint16_t base) = 0;
  virtual void Close() = 0;
  virtual bool Opened() const = 0;
  // A read gives 0 and a write does nothing while not open or outside the
  // registers that Open was granted.
  virtual uint8_t In(uint16_t address) = 0;
  virtual void Out(uint16_t address, uint8_t value) = 0;
  // Why the last Open failed, in words for the user; empty after success.
  virtual std::string LastError() const { return {}; }
  // Port rights can belong to a thread (ioperm on Linux): a thread other
  // than the one that opened takes the registers Open was granted for
  // itself before its first access, and gives them up after its last.
  virtual bool AttachThread() { return Opened(); }
  virtual void DetachThread() {}
};

}  // namespace kestrova
