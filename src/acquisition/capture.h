#pragma once
// One capture run, without the window: programs the UART, waits the arming
// delay and the trigger, records every change of the modem status register
// with its time stamp, and closes. The window keeps its controls, the status
// text and the redraw; it reaches the capture through ICaptureHost.
#include <cstdint>
#include <string>

#include "acquisition/trace.h"
#include "platform/clock.h"
#include "platform/com_device.h"
#include "platform/high_res_timer.h"
#include "platform/small_port.h"

namespace kestrova {

struct TCaptureSettings {
  uint16_t PortAddress = 0;  // base address B of the UART
  std::string DeviceName;    // the selected port item ("COM1".."COM4"), empty when none
  uint32_t CaptureTime = 50; // ms
  uint8_t HoldMask = 0;      // HoldMask(): RTS 0x02, DTR 0x01
  uint8_t TriggerMask = 0;   // TriggerMask(): lines whose change starts the recording
  // Recording starts right after the arming delay, with no trigger wait and
  // whatever TriggerMask says; for callers that have no Stop to end a wait.
  bool SkipTriggerWait = false;
};

// What the capture needs of the window while it waits.
class ICaptureHost {
 public:
  virtual ~ICaptureHost() = default;
  // Handles every waiting message once, then returns.
  virtual void PumpMessages() = 0;
  // Starts the one-second arming timer; its handler switches it off.
  virtual void StartArmingTimer() = 0;
  virtual bool ArmingTimerEnabled() = 0;
};

// The components a capture works with; none is owned.
struct TCaptureRig {
  TSmallPort& Port;
  THighResTimer& Timer;
  IClock& Clock;
  IComDevice& Device;
};

enum class TCaptureFailure {
  None,
  PortNotOpened,  // the port backend refused: nothing was captured, the trace is as it was
  TraceFull,      // memory ran out: the recording ended early, all it stored is kept
};

struct TCaptureResult {
  TCaptureFailure Failure = TCaptureFailure::None;
  std::string Error;          // for the user, in Russian; empty without a failure
  uint32_t S0 = 0;            // tick count at the start of recording
  uint32_t CaptureEndTick = 0;
  bool Stopped = false;       // the stop flag at the end
  bool DeviceHeld = false;    // the COM device could be opened
  uint64_t ArmingPasses = 0;
  uint64_t TriggerPasses = 0;
  uint64_t RecordingPasses = 0;
};

// The recording phase on its own: polls the MSR for capture_ms from s0,
// writing M to the MCR before each read, and appends one record for every
// byte that differs from the last stored one. The trace must hold at least
// record 0, and Timer's StartTiming must have been taken. The stop flag is
// read directly: nothing can set it while recording pumps no messages, but a
// flag set before ends the loop at its first test.
class TRecordingLoop {
 public:
  TRecordingLoop(TSmallPort& port, IClock& clock, THighResTimer& timer, TTrace& trace, const bool& stop_requested)
      : port_(port), clock_(clock), timer_(timer), trace_(trace), stop_(&stop_requested) {}

  struct TOutcome {
    uint64_t Passes = 0;
    bool TraceFull = false;  // a change came that left no room for the closing record
  };
  TOutcome Run(uint16_t base, uint8_t m, uint32_t s0, uint32_t capture_ms);

 private:
  TSmallPort& port_;
  IClock& clock_;
  THighResTimer& timer_;
  TTrace& trace_;
  const bool* stop_;
};

// Runs one capture into trace. stop_requested is the window's flag, set by
// its Stop handler during the message pumping.
TCaptureResult RunCapture(const TCaptureSettings& settings, TCaptureRig& rig, TTrace& trace, ICaptureHost& host,
                          const bool& stop_requested);

}  // namespace kestrova
