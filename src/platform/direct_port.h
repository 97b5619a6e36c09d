#pragma once
// Direct x86 port I/O on Linux: ioperm grants the eight registers of the
// UART, and nothing else, to this process.
#include <cstdint>
#include <string>

#include "platform/port_backend.h"

namespace kestrova {

// Every system call the backend makes; the defaults are the real ones, tests
// put fakes in their place so that no real port is ever touched.
struct TPortSysCalls {
  // ioperm(from, num, on): 0 on success, else the errno value.
  int (*IoPerm)(unsigned long from, unsigned long num, int on);
  uint8_t (*InB)(uint16_t port);
  void (*OutB)(uint16_t port, uint8_t value);
  // Whether port I/O instructions exist on this machine.
  bool (*IsX86)();
  // Path of the running program, for the advice on granting access.
  std::string (*ProgramPath)();

  static const TPortSysCalls& Real();
};

class TDirectPortBackend final : public IPortBackend {
 public:
  explicit TDirectPortBackend(const TPortSysCalls& sys = TPortSysCalls::Real());
  ~TDirectPortBackend() override { Close(); }
  TDirectPortBackend(const TDirectPortBackend&) = delete;
  TDirectPortBackend& operator=(const TDirectPortBackend&) = delete;

  bool Open(uint16_t base) override;
  void Close() override;
  bool Opened() const override { return opened_; }
  uint8_t In(uint16_t address) override {
    return InWindow(address) ? sys_.InB(address) : 0;
  }
  void Out(uint16_t address, uint8_t value) override {
    if (InWindow(address)) sys_.OutB(address, value);
  }
  std::string LastError() const override { return error_; }
  // ioperm is per thread: the recording thread asks for the window itself.
  bool AttachThread() override;
  void DetachThread() override;

  static constexpr unsigned kWindow = 8;

 private:
  bool InWindow(uint16_t address) const {
    return opened_ && static_cast<uint16_t>(address - base_) < kWindow;
  }
  // Grants or revokes base..base+7, split in two where it wraps past 0xFFFF.
  int Permit(uint16_t base, bool on);

  TPortSysCalls sys_;
  bool opened_ = false;
  uint16_t base_ = 0;
  std::string error_;
};

}  // namespace kestrova
