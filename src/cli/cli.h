#pragma once
// kestrova-cli: captures to a trace file and draws trace files as pictures,
// without the window. RunCli is the whole program; main only hands it the
// arguments, so tests run it in-process.
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "acquisition/decoders/decoder.h"
#include "acquisition/trace_file.h"
#include "display/measurements.h"
#include "platform/clock.h"
#include "platform/direct_port.h"
#include "platform/i18n.h"
#include "platform/thread_priority.h"
#include "platform/tty_port.h"

namespace kestrova::cli {

// Exit codes.
enum : int { kExitOk = 0, kExitFailure = 1, kExitUsage = 2 };

// Everything the real capture path reaches outside the process. The
// defaults are the real ones; tests replace them so that no port or device
// of the machine is ever touched.
struct TCliSystem {
  const TPortSysCalls* PortSys = &TPortSysCalls::Real();
  const TTySysCalls* TtySys = &TTySysCalls::Real();
  // The device behind "COM1".."COM4", for the driver and for the hold.
  std::string (*ComPath)(const std::string& name) = nullptr;  // null: ComDevicePath
  IClock* Clock = nullptr;                                    // null: SystemClock()
  // Set by the program's SIGINT handler; ends a capture in any phase as
  // Stop does.
  const volatile std::sig_atomic_t* Interrupt = nullptr;
  // Standard error is a terminal: a capture shows its progress there.
  bool ErrIsTerminal = false;
  // How the recording thread asks for real-time priority.
  const TSchedSysCalls* Sched = &TSchedSysCalls::Never();
  // Caps the trace, as exhausted memory would.
  size_t TraceCapacityLimit = SIZE_MAX;
};

// Bad command-line arguments; the message is for the user.
class EUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TCaptureOptions {
  std::optional<int> PortItem;       // --port: 0..3 for COM1..COM4
  std::optional<uint16_t> Address;   // --address
  uint32_t TimeMs = 10;              // --time
  uint8_t TriggerMask = 0x80;        // --trigger, DCD unless told
  bool NoTrigger = false;            // --trigger none
  uint8_t HoldMask = 0;              // --hold
  bool UseTSC = false;               // --tsc
  std::string Simulate;              // --simulate: waveform file
  bool Demo = false;                 // --demo: the demo's simulated UART on the real clock
  std::string Device;                // --device: driver device, by name or path
  std::string Output;                // -o
  TTraceFormat Format = TTraceFormat::Auto;

  // Base address: --address, else the port's, else COM1's.
  uint16_t PortAddress() const;
  // The COM name the capture holds: the port's, COM1 when neither --port
  // nor --address is given, empty for a bare --address.
  std::string DeviceName() const;
  // What the port list of the window would show: --device, else the COM
  // name, else empty for a bare --address.
  std::string RouteItem() const { return Device.empty() ? DeviceName() : Device; }
};

constexpr int32_t kDefaultPictureHeight = 235;

struct TRenderOptions {
  std::string Trace;     // the trace file
  std::string Ini;       // --ini, empty: the settings file's defaults
  int32_t MarkerA = 0;   // --marker-a, µs
  int32_t MarkerB = 0;   // --marker-b, µs
  int32_t Height = kDefaultPictureHeight;
  std::string Output;    // -o
  int FilterIndex = 0;   // the save dialog's type, from the extension
  std::optional<TVcdLineChoice> Lines;  // --lines
};

// What the commands over a span of a trace file take alike.
struct TSpanOptions {
  std::string Trace;                    // the trace file
  double FromUs = 0;                    // --from
  std::optional<double> ToUs;           // --to; none: the end of the trace
  bool Json = false;                    // --json: one JSON object instead of text
  std::optional<TVcdLineChoice> Lines;  // --lines
};

struct TMeasureOptions : TSpanOptions {};

struct TDecodeOptions : TSpanOptions {
  std::vector<TDecoderConfig> Decoders;  // --decoder, in the order given
};

// Parsers of the arguments after the sub-command; throw EUsageError.
TCaptureOptions ParseCaptureOptions(const std::vector<std::string>& args);
TRenderOptions ParseRenderOptions(const std::vector<std::string>& args);
TMeasureOptions ParseMeasureOptions(const std::vector<std::string>& args);
TDecodeOptions ParseDecodeOptions(const std::vector<std::string>& args);

// Filter index of a picture name: .jpg 1, .jpeg 2, .bmp 3, .gif 4 (any
// letter case); 0 for anything else.
int PictureFilterForName(const std::string& path);

// Line masks of a list such as "CTS,DCD" (any letter case); nullopt for a
// name that is not in `names`, an empty item or an empty list.
std::optional<uint8_t> ParseLineList(const std::string& text, const char* const* names, const uint8_t* masks,
                                     size_t count);

std::string Usage();
std::string CaptureUsage();
std::string RenderUsage();
std::string MeasureUsage();
std::string DecodeUsage();

int RunCaptureCommand(const TCaptureOptions& options, std::ostream& out, std::ostream& err, const TCliSystem& sys);
int RunRenderCommand(const TRenderOptions& options, std::ostream& out, std::ostream& err);
int RunMeasureCommand(const TMeasureOptions& options, std::ostream& out, std::ostream& err);
int RunDecodeCommand(const TDecodeOptions& options, std::ostream& out, std::ostream& err);
// What decode works out and writes: the whole trace decoded, the annotations
// that start in [from, to] kept; the JSON object (one line) and the table.
std::vector<TDecoderResult> DecodeTrace(const TTrace& trace, const TDecodeOptions& options);
std::string DecodeJson(const std::vector<TDecoderResult>& results);
std::string DecodeTable(const std::vector<TDecoderResult>& results);
// What measure writes: the JSON object (one line, numbers in the shortest
// form that reads back to the same double) and the readable table.
std::string MeasureJson(const TSpanFigures& figures);
std::string MeasureTable(const TSpanFigures& figures);

// Removes --lang VALUE / --lang=VALUE wherever it stands, before the
// sub-command or among its options; throws EUsageError for a bad value.
std::optional<TLanguage> TakeLanguageOption(std::vector<std::string>& args);

// args without the program name. --lang sets the language for this run only.
int RunCli(std::vector<std::string> args, std::ostream& out, std::ostream& err,
           const TCliSystem& sys = TCliSystem());

}  // namespace kestrova::cli
