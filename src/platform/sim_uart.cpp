/*
 * Simulates the registers of a UART on a time line. In and Out first fix the time of the access,
 * then Sync replays the waveform up to it, and only then is the register read or written.
 * Effective turns the inputs and the MCR into line levels, and SetLines records what changed until
 * a read of the MSR clears it. The registers and the waveform have no locking, so one thread
 * should make the accesses; virtual time alone is atomic for readers elsewhere.
 */
#include "platform/sim_uart.h"

#include <cmath>

namespace kestrova {

class TSimUart::TSimClock final : public IClock {
 public:
  explicit TSimClock(TSimUart& uart) : uart_(uart) {}
  uint32_t TickCount() override { return static_cast<uint32_t>(uart_.NowNs() / 1000000); }
  int64_t PerformanceCounter() override { return static_cast<int64_t>(uart_.NowNs()); }
  int64_t PerformanceFrequency() override { return 1000000000; }
  bool HasTSC() override { return uart_.tsc_; }
  // Multiplies before dividing to keep steps below a microsecond: 500 ns at 3000 counts per µs
  // gives 1500.
  uint64_t ReadTSC() override { return uart_.tsc_ ? uart_.NowNs() * uart_.tsc_per_us_ / 1000 : 0; }
  void SleepMs(uint32_t ms) override {
    if (uart_.mode_ == TTimeMode::Virtual)
      uart_.AdvanceNs(uint64_t{ms} * 1000000);
    else
      SystemClock().SleepMs(ms);
  }

 private:
  TSimUart& uart_;
};

TSimUart::TSimUart(TTimeMode mode, uint32_t access_cost_ns)
    : mode_(mode), cost_ns_(access_cost_ns), clock_(std::make_unique<TSimClock>(*this)) {
  created_ns_ = SystemClock().PerformanceCounter();
}

// Defined here because unique_ptr needs the complete TSimClock to delete it, and the header just
// declares that class.
TSimUart::~TSimUart() = default;

IClock& TSimUart::Clock() { return *clock_; }

uint64_t TSimUart::NowNs() const {
  if (mode_ == TTimeMode::Virtual) return virtual_ns_.load(std::memory_order_relaxed);
  return static_cast<uint64_t>(SystemClock().PerformanceCounter() - created_ns_);
}

void TSimUart::AdvanceNs(uint64_t ns) {
  if (mode_ == TTimeMode::Virtual) MoveOn(ns);
}

TSimUart::TLineHook TSimUart::DsrFollowsDtr() {
  return [](uint8_t levels, uint8_t mcr) -> uint8_t {
    return static_cast<uint8_t>((levels & ~uart::kMsrDsr) | ((mcr & uart::kMcrDtr) ? uart::kMsrDsr : 0));
  };
}

// Times become whole nanoseconds (1.5 µs gives 1500) and the low four bits are dropped, as change
// bits are worked out by SetLines. Replay restarts from the first change.
void TSimUart::SetWaveform(std::vector<TLevelChange> changes) {
  wave_.clear();
  wave_.reserve(changes.size());
  for (const auto& c : changes)
    wave_.push_back({static_cast<uint64_t>(std::llround(c.TimeUs * 1000)), static_cast<uint8_t>(c.Levels & 0xF0)});
  wave_next_ = 0;
  wave_level_ = 0;
  // Changes already past take effect at the next access.
}

// Sets a starting state, so the line changes it causes are wiped from the change bits, along with
// any still pending.
void TSimUart::SetMcr(uint8_t v) {
  mcr_ = v;
  SetLines(Effective(Inputs(NowNs())));
  delta_ = 0;
}

bool TSimUart::Open(uint16_t base) {
  if (!open_error_.empty()) {
    error_ = open_error_;
    opened_ = false;
    return false;
  }
  error_.clear();
  base_ = base;
  opened_ = true;
  return true;
}

// Returns the time before the cost is added: with 500 ns, accesses from 0 fall at 0, 500 and 1000.
// Accesses that In or Out then refuse are counted and charged too.
uint64_t TSimUart::BeginAccess() {
  ++accesses_;
  const uint64_t t = NowNs();
  if (mode_ == TTimeMode::Virtual) MoveOn(cost_ns_);
  return t;
}

uint8_t TSimUart::Effective(uint8_t inputs) const {
  // In loopback the outputs feed the status lines, and inputs and hook are ignored: MCR 0x1B gives
  // 0xB0, that is CTS, DSR and DCD.
  if (mcr_ & uart::kMcrLoop) {
    return static_cast<uint8_t>(((mcr_ & uart::kMcrRts) ? uart::kMsrCts : 0) |
                                ((mcr_ & uart::kMcrDtr) ? uart::kMsrDsr : 0) |
                                ((mcr_ & uart::kMcrOut1) ? uart::kMsrRi : 0) |
                                ((mcr_ & uart::kMcrOut2) ? uart::kMsrDcd : 0));
  }
  if (hook_) inputs = hook_(inputs, mcr_);
  return static_cast<uint8_t>(inputs & 0xF0);
}

void TSimUart::SetLines(uint8_t levels) {
  const uint8_t changed = lines_ ^ levels;
  if (changed & uart::kMsrCts) delta_ |= uart::kMsrDeltaCts;
  if (changed & uart::kMsrDsr) delta_ |= uart::kMsrDeltaDsr;
  // RI is flagged on its falling edge alone. Lines going 0x00, 0x50, 0x00 leave CTS and trailing
  // RI set, 0x05.
  if ((lines_ & uart::kMsrRi) && !(levels & uart::kMsrRi)) delta_ |= uart::kMsrTrailingRi;
  if (changed & uart::kMsrDcd) delta_ |= uart::kMsrDeltaDcd;
  lines_ = levels;
}

void TSimUart::Sync(uint64_t t) {
  // Every change up to now counts, so a pulse between two reads still sets
  // its change bit though the level is back where it was.
  while (wave_next_ < wave_.size() && wave_[wave_next_].TimeNs <= t) {
    const TChange& c = wave_[wave_next_++];
    wave_level_ = c.Levels;
    SetLines(Effective(Inputs(c.TimeNs)));
  }
  // Picks up the generator and the hook at time t, even when no waveform change was due.
  SetLines(Effective(Inputs(t)));
}

uint8_t TSimUart::In(uint16_t address) {
  const uint64_t t = BeginAccess();
  // The 16-bit difference wraps, so an address below the base becomes a large offset and is
  // refused, while a range running past 0xFFFF still works.
  const uint16_t offset = static_cast<uint16_t>(address - base_);
  if (!opened_ || offset > 7) return 0;
  Sync(t);
  uint8_t v = 0;
  const bool dlab = lcr_ & uart::kLcrDlab;
  switch (offset) {
    case uart::kData: v = dlab ? dll_ : 0; break;
    case uart::kIer: v = dlab ? dlm_ : 0; break;
    case uart::kLcr: v = lcr_; break;
    case uart::kMcr: v = mcr_; break;
    case uart::kMsr:
      v = static_cast<uint8_t>(lines_ | delta_);
      // Reading the MSR consumes the change bits; a second read shows the levels alone until a
      // line moves again.
      delta_ = 0;
      break;
    default: break;
  }
  if (logging_) log_.push_back({t, address, v, false});
  return v;
}

void TSimUart::Out(uint16_t address, uint8_t value) {
  const uint64_t t = BeginAccess();
  const uint16_t offset = static_cast<uint16_t>(address - base_);
  if (!opened_ || offset > 7) return;
  Sync(t);
  const bool dlab = lcr_ & uart::kLcrDlab;
  switch (offset) {
    case uart::kData:
      if (dlab) dll_ = value; else other_[offset] = value;
      break;
    case uart::kIer:
      if (dlab) dlm_ = value; else other_[offset] = value;
      break;
    case uart::kLcr: lcr_ = value; break;
    case uart::kMcr:
      mcr_ = value;
      // Recomputed at once, so a loopback or hook that follows DTR or RTS sets its change bits at
      // the time of this write.
      SetLines(Effective(Inputs(t)));
      break;
    default: other_[offset] = value; break;
  }
  if (logging_) log_.push_back({t, address, value, true});
}

}  // namespace kestrova
