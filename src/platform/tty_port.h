#pragma once
// The UART's registers as seen through the operating system's serial driver
// (Linux termios and modem-control ioctls), for a port whose I/O registers
// the program may not touch, or for USB serial adapters that have none.
#include <cstdint>
#include <string>

#include "platform/port_backend.h"

struct termios;

namespace kestrova {

// Every system call the backend makes. The defaults are the real calls;
// tests replace them so that no real device is ever opened.
struct TTySysCalls {
  int (*Open)(const char* path, int flags);
  int (*Close)(int fd);
  // TIOCMGET, TIOCMSET, TIOCMBIS, TIOCMBIC with an int argument.
  int (*IoctlInt)(int fd, unsigned long request, int* arg);
  // TIOCEXCL, TIOCNXCL: no argument.
  int (*IoctlNone)(int fd, unsigned long request);
  int (*TcGetAttr)(int fd, termios* t);
  int (*TcSetAttr)(int fd, int when, const termios* t);
  int (*Flock)(int fd, int operation);

  static const TTySysCalls& Real();
};

// Register offsets from the base address, 8250/16550 layout.
enum : uint16_t {
  kUartData = 0,  // divisor low byte while LCR bit 7 is set
  kUartIer = 1,   // divisor high byte while LCR bit 7 is set
  kUartIir = 2,
  kUartLcr = 3,
  kUartMcr = 4,
  kUartLsr = 5,
  kUartMsr = 6,
  kUartScr = 7,
};

// The kernel's modem-control bits beyond glibc's TIOCM_* set.
constexpr int kTiocmOut1 = 0x2000, kTiocmOut2 = 0x4000, kTiocmLoop = 0x8000;

// Baud rate the UART's 1.8432 MHz clock gives for a divisor, snapped to the
// nearest rate termios knows; 0 for divisor 0, which the driver cannot set.
unsigned BaudForDivisor(uint16_t divisor);

class TTyPort : public IPortBackend {
 public:
  explicit TTyPort(std::string device, const TTySysCalls& sys = TTySysCalls::Real());
  ~TTyPort() override;
  TTyPort(const TTyPort&) = delete;
  TTyPort& operator=(const TTyPort&) = delete;

  // Opens the device exclusively (flock and TIOCEXCL, as the COM device
  // hold does, so the two must not both be taken on one device) and puts it
  // in raw mode; the base only places the eight registers in the address
  // space.
  bool Open(uint16_t base) override;
  void Close() override;
  bool Opened() const override { return fd_ >= 0; }
  uint8_t In(uint16_t address) override;
  void Out(uint16_t address, uint8_t value) override;
  std::string LastError() const override { return error_; }

  const std::string& Device() const { return device_; }
  // The line settings last handed to termios (0 before the first).
  unsigned AppliedBaud() const { return applied_baud_; }
  uint8_t AppliedLcr() const { return applied_lcr_; }

 private:
  // One TIOCMGET: refreshes the outputs and collects the change bits that a
  // UART would have latched since the previous reading.
  bool Sample();
  uint8_t ReadMcr();
  uint8_t ReadMsr();
  void WriteMcr(uint8_t value);
  void WriteLcr(uint8_t value);
  void ApplyLineSettings();

  std::string device_;
  TTySysCalls sys_;
  int fd_ = -1;
  uint16_t base_ = 0;
  std::string error_;

  int tiocm_ = 0;         // last TIOCMGET result
  bool have_status_ = false;
  uint8_t status_ = 0;    // lines of the last reading, MSR bits 4 to 7
  uint8_t delta_ = 0;     // change bits 0 to 3 not yet read from the MSR
  uint8_t lcr_ = 0x03;
  uint16_t divisor_ = 1;
  uint8_t ier_ = 0;
  uint8_t scratch_ = 0;
  unsigned applied_baud_ = 0;
  uint8_t applied_lcr_ = 0;
};

}  // namespace kestrova
