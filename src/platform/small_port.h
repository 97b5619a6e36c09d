#pragma once
// Byte and word access to the UART's I/O registers through a port backend
// (direct port I/O, a simulated UART, ...). Reads give 0 and writes do
// nothing while the backend is not open; nothing here raises an error.
#include <cstdint>
#include <string>

#include "platform/port_backend.h"
#include "platform/i18n.h"

namespace kestrova {

class TSmallPort {
 public:
  TSmallPort();
  // The backend is not owned and must outlive the port.
  explicit TSmallPort(IPortBackend* backend);
  ~TSmallPort() { Close(); }
  TSmallPort(const TSmallPort&) = delete;
  TSmallPort& operator=(const TSmallPort&) = delete;

  // nullptr leaves a port that reads 0 and opens never.
  void SetBackend(IPortBackend* backend);
  IPortBackend* Backend() const { return backend_; }

  // The base address whose eight registers Open asks the backend for.
  void SetBase(uint16_t base) { base_ = base; }
  uint16_t Base() const { return base_; }

  bool Open();
  bool Open(uint16_t base) {
    SetBase(base);
    return Open();
  }
  void Close();
  bool Opened() const { return backend_->Opened(); }
  // Why the last Open failed, for the user; empty after success.
  std::string LastError() const { return backend_->LastError(); }

  // The calling thread's own rights to the opened registers (see
  // IPortBackend); false when it cannot have them.
  bool AttachThread() { return backend_->AttachThread(); }
  void DetachThread() { backend_->DetachThread(); }

  uint8_t ReadByte(uint16_t address) { return backend_->In(address); }
  void WriteByte(uint16_t address, uint8_t value) { backend_->Out(address, value); }
  // Low byte to address, high byte to address + 1 (a 16-bit sum).
  void WriteWord(uint16_t address, uint16_t value) {
    backend_->Out(address, static_cast<uint8_t>(value));
    backend_->Out(static_cast<uint16_t>(address + 1), static_cast<uint8_t>(value >> 8));
  }

 private:
  IPortBackend* backend_;
  uint16_t base_ = 0;
};

// A backend that reaches nothing: what a port without one uses, and what
// the benchmarks use to measure the cost of the code around the accesses.
class TNullPortBackend final : public IPortBackend {
 public:
  bool Open(uint16_t) override { return false; }
  void Close() override {}
  bool Opened() const override { return false; }
  uint8_t In(uint16_t) override { return 0; }
  void Out(uint16_t, uint8_t) override {}
  std::string LastError() const override { return Tr("Не выбран способ доступа к портам ввода-вывода"); }
};

}  // namespace kestrova
