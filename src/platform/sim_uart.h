#pragma once
// A simulated 8250/16550 UART behind the port backend interface: divisor
// latch, line and modem control, and a modem status register whose inputs
// follow a waveform. Time is either real or virtual; in virtual time every
// port access costs a fixed number of nanoseconds and the UART's clock is
// offered as an IClock, so captures run exact and repeatable.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/port_backend.h"

namespace kestrova {

namespace uart {
// Register offsets from the base address.
enum : uint16_t { kData = 0, kIer = 1, kIir = 2, kLcr = 3, kMcr = 4, kLsr = 5, kMsr = 6, kScr = 7 };
// Bits of the line and modem control registers.
enum : uint8_t {
  kLcrDlab = 0x80,
  kMcrDtr = 0x01,
  kMcrRts = 0x02,
  kMcrOut1 = 0x04,
  kMcrOut2 = 0x08,
  kMcrLoop = 0x10,
};
// Modem status bits: the four lines and their change bits.
enum : uint8_t {
  kMsrCts = 0x10, kMsrDsr = 0x20, kMsrRi = 0x40, kMsrDcd = 0x80,
  kMsrDeltaCts = 0x01, kMsrDeltaDsr = 0x02, kMsrTrailingRi = 0x04, kMsrDeltaDcd = 0x08,
};
}  // namespace uart

// From TimeUs on, the input lines are Levels (bits 0x10..0x80).
struct TLevelChange {
  double TimeUs;
  uint8_t Levels;
};

class TSimUart final : public IPortBackend {
 public:
  enum class TTimeMode { Virtual, Real };
  static constexpr uint32_t kDefaultAccessCostNs = 500;

  explicit TSimUart(TTimeMode mode = TTimeMode::Virtual, uint32_t access_cost_ns = kDefaultAccessCostNs);
  ~TSimUart() override;
  TSimUart(const TSimUart&) = delete;
  TSimUart& operator=(const TSimUart&) = delete;

  bool Open(uint16_t base) override;
  void Close() override { opened_ = false; }
  bool Opened() const override { return opened_; }
  uint8_t In(uint16_t address) override;
  void Out(uint16_t address, uint8_t value) override;
  std::string LastError() const override { return error_; }

  // Inputs. The waveform's changes must be in time order; the lines are 0
  // before the first. The generator gives levels at a time in ns and is
  // sampled at every access (so it cannot show pulses between accesses; a
  // waveform can). Both are ORed.
  void SetWaveform(std::vector<TLevelChange> changes);
  using TGenerator = std::function<uint8_t(uint64_t time_ns)>;
  void SetGenerator(TGenerator generator) { generator_ = std::move(generator); }
  // Wiring outside the UART: turns the input levels and the MCR into the
  // levels the UART sees (a loop-back plug, for instance). Loopback mode of
  // the UART itself overrides it.
  using TLineHook = std::function<uint8_t(uint8_t levels, uint8_t mcr)>;
  void SetLineHook(TLineHook hook) { hook_ = std::move(hook); }
  static TLineHook DsrFollowsDtr();

  // Time: ns since creation; virtual time moves only by accesses, sleeps and
  // AdvanceNs.
  TTimeMode Mode() const { return mode_; }
  uint64_t NowNs() const;
  void AdvanceNs(uint64_t ns);
  void SetAccessCostNs(uint32_t ns) { cost_ns_ = ns; }
  uint32_t AccessCostNs() const { return cost_ns_; }
  // The UART's time as a clock: tick count in ms, performance counter in ns
  // at 1e9/s, a time-stamp counter only when asked for, sleeps that advance
  // virtual time.
  IClock& Clock();
  void SetTSC(bool present, uint32_t counts_per_us = 3000) {
    tsc_ = present;
    tsc_per_us_ = counts_per_us;
  }

  // Open fails with this message while it is not empty.
  void SetOpenError(std::string message) { open_error_ = std::move(message); }

  // State for inspection, and the register values a UART starts with.
  uint8_t Mcr() const { return mcr_; }
  void SetMcr(uint8_t v);
  uint8_t Lcr() const { return lcr_; }
  uint16_t Divisor() const { return static_cast<uint16_t>(dll_ | (dlm_ << 8)); }
  uint8_t Lines() const { return lines_; }
  uint16_t Base() const { return base_; }
  // Value last written to an offset that has no other meaning here.
  uint8_t Scratch(uint16_t offset) const { return other_[offset & 7]; }

  struct TAccess {
    uint64_t TimeNs;
    uint16_t Address;
    uint8_t Value;
    bool Write;
  };
  // Records every access made while open (for tests; off by default).
  void SetLogging(bool on) { logging_ = on; }
  const std::vector<TAccess>& Log() const { return log_; }
  void ClearLog() { log_.clear(); }
  uint64_t AccessCount() const { return accesses_; }

 private:
  class TSimClock;
  // Time of an access that starts now; moves virtual time on.
  uint64_t BeginAccess();
  void Sync(uint64_t t);
  // One writer: a plain load and store, no locked add.
  void MoveOn(uint64_t ns) { virtual_ns_.store(virtual_ns_.load(std::memory_order_relaxed) + ns, std::memory_order_relaxed); }
  uint8_t Effective(uint8_t inputs) const;
  void SetLines(uint8_t levels);
  uint8_t Inputs(uint64_t t) const { return static_cast<uint8_t>(wave_level_ | (generator_ ? generator_(t) : 0)); }

  TTimeMode mode_;
  uint32_t cost_ns_;
  // Moved by the thread that accesses the UART, read by any (a window
  // showing the progress of a recording).
  std::atomic<uint64_t> virtual_ns_{0};
  int64_t created_ns_ = 0;
  std::unique_ptr<TSimClock> clock_;
  bool tsc_ = false;
  uint32_t tsc_per_us_ = 3000;

  bool opened_ = false;
  uint16_t base_ = 0;
  std::string open_error_;
  std::string error_;

  uint8_t lcr_ = 0, mcr_ = 0, dll_ = 0, dlm_ = 0;
  uint8_t other_[8] = {};
  uint8_t lines_ = 0;
  uint8_t delta_ = 0;

  struct TChange {
    uint64_t TimeNs;
    uint8_t Levels;
  };
  std::vector<TChange> wave_;
  size_t wave_next_ = 0;
  uint8_t wave_level_ = 0;
  TGenerator generator_;
  TLineHook hook_;

  bool logging_ = false;
  std::vector<TAccess> log_;
  uint64_t accesses_ = 0;
};

}  // namespace kestrova
