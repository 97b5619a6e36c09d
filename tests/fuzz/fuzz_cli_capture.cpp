// The arguments of "kestrova-cli capture".
#include <cstdio>

#include "acquisition/capture_params.h"
#include "display/display_settings.h"
#include "fuzz_cli.h"

namespace {

using namespace kestrova;
using cli::TCaptureOptions;
using fuzz::Require;

// Rules that accepted options must keep. They run before Plain, which uses PortItem as an index
// into kPortItems and so depends on the range check here.
void Check(const TCaptureOptions& o) {
  Require(!o.PortItem || (*o.PortItem >= 0 && *o.PortItem < 4), "a port beyond COM1..COM4");
  Require(o.TimeMs >= kCaptureTimeRange.Min && o.TimeMs <= kCaptureTimeRange.Max, "a recording time out of range");
  Require((o.TriggerMask & 0x0F) == 0, "trigger bits beyond the four lines");
  // Holds in both directions: an empty mask without the flag is as wrong as the flag with lines
  // set.
  Require(o.NoTrigger == (o.TriggerMask == 0), "no trigger lines without --trigger none, or lines with it");
  Require((o.HoldMask & ~0x03) == 0, "hold bits beyond RTS and DTR");
  Require(o.Simulate.empty() || o.Device.empty(), "--simulate together with --device");
  // Format follows from the output name, which is why Plain has no argument for it.
  Require(o.Format != TTraceFormat::Auto && o.Format == TraceFormatFromName(o.Output),
          "a trace format other than the output's extension");
  // An explicit address wins over the port; with neither given, port item 0 supplies it.
  Require(o.PortAddress() == (o.Address ? *o.Address : *PortAddressForItem(o.PortItem.value_or(0))),
          "the base address is neither --address nor the port's");
  Require(o.RouteItem() == (o.Device.empty() ? o.DeviceName() : o.Device), "the route is not the device's");
}

// Joins the names whose bits are set, in table order: with the trigger tables 0x90 gives
// "CTS,DCD", and 0 gives "none". names and bits must run in the same order and hold count entries.
std::string Lines(uint8_t mask, const char* const* names, const uint8_t* bits, int count) {
  std::string out;
  for (int k = 0; k < count; ++k)
    if (mask & bits[k]) out += (out.empty() ? "" : ",") + std::string(names[k]);
  return out.empty() ? "none" : out;
}

std::vector<std::string> Plain(const TCaptureOptions& o) {
  static const char* const kLines[] = {"CTS", "DSR", "RI", "DCD"};
  static const uint8_t kLineBits[] = {0x10, 0x20, 0x40, 0x80};
  static const char* const kHolds[] = {"RTS", "DTR"};
  static const uint8_t kHoldBits[] = {0x02, 0x01};
  std::vector<std::string> a;
  // Port and address are written just when set. Writing a default instead would turn an unset
  // option into a set one, and Same would report a difference.
  if (o.PortItem) a.insert(a.end(), {"--port", kPortItems[*o.PortItem]});
  if (o.Address) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", *o.Address);
    a.insert(a.end(), {"--address", buf});
  }
  a.insert(a.end(), {"--time", std::to_string(o.TimeMs), "--trigger", Lines(o.TriggerMask, kLines, kLineBits, 4),
                     "--hold", Lines(o.HoldMask, kHolds, kHoldBits, 2)});
  if (o.UseTSC) a.push_back("--tsc");
  if (!o.Simulate.empty()) a.insert(a.end(), {"--simulate", o.Simulate});
  if (!o.Device.empty()) a.insert(a.end(), {"--device", o.Device});
  a.insert(a.end(), {"-o", o.Output});
  return a;
}

// Compares the derived NoTrigger and Format as well, so a change in how they are worked out from
// the plain arguments shows up.
bool Same(const TCaptureOptions& a, const TCaptureOptions& b) {
  return a.PortItem == b.PortItem && a.Address == b.Address && a.TimeMs == b.TimeMs &&
         a.TriggerMask == b.TriggerMask && a.NoTrigger == b.NoTrigger && a.HoldMask == b.HoldMask &&
         a.UseTSC == b.UseTSC && a.Simulate == b.Simulate && a.Device == b.Device && a.Output == b.Output &&
         a.Format == b.Format;
}

void FuzzOne(std::string_view input) { fuzz::FuzzCliParser(input, cli::ParseCaptureOptions, Check, Plain, Same); }

}  // namespace

KESTROVA_FUZZ_ENTRY
