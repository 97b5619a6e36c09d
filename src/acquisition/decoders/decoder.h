#pragma once
// Protocol decoders (UART, I2C, SPI, NEC infrared) over the four lines of a
// trace, taken at their recorded levels (a set status bit reads 1). Each
// yields its annotations in the order of their starts; a time range is found
// by binary search.
//
//   TDecoderConfig c = ParseDecoder("uart:line=RI,baud=9600");  // throws EDecoderError
//   TDecoderResult r = Decode(c, trace);
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "acquisition/edge_index.h"
#include "acquisition/trace.h"

namespace kestrova {

enum class TAnnotationType : uint8_t { Byte, Break, Start, Restart, Address, Data, Stop, Word, Code, Repeat, Error };
// "byte", "break", ... as the command line and the CSV name them.
const char* AnnotationTypeName(TAnnotationType type);

// Bits of TAnnotation::Errors.
enum : uint8_t {
  kDecodeParity = 0x01,      // UART parity bit wrong
  kDecodeFraming = 0x02,     // UART stop bit wrong
  kDecodeGlitch = 0x04,      // a pulse too short to start a frame
  kDecodeIncomplete = 0x08,  // a frame cut short (by the trace's end, a stop, the chip select)
  kDecodeTiming = 0x10,      // a pulse of a length the protocol does not have
};
// The names of the set bits ("parity", "framing", ...) in bit order.
std::vector<const char*> DecodeErrorNames(uint8_t errors);

// Bits of TAnnotation::Flags.
enum : uint8_t {
  kAnnRead = 0x01,      // I2C address: a read
  kAnnAck = 0x02,       // I2C address or data: acknowledged
  kAnnExtended = 0x04,  // NEC: the address takes two bytes
  kAnnValid = 0x08,     // NEC: the command's second byte is its complement
  kAnnMiso = 0x10,      // SPI: Value2 holds the MISO word
};

struct TAnnotation {
  double StartUs = 0, EndUs = 0;
  // byte, I2C address (7 bits) and data, SPI word (MOSI), NEC address.
  uint32_t Value = 0;
  // SPI MISO word, NEC command.
  uint32_t Value2 = 0;
  TAnnotationType Type = TAnnotationType::Error;
  uint8_t Flags = 0;
  uint8_t Errors = 0;
};

// A decoder that cannot be set up as asked: an unknown decoder or key, a
// missing required option, a bad value. The message names it.
class EDecoderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TDecoderOption {
  std::string Key;
  std::string Value;    // empty: an optional line not given
  bool Number = false;  // the value is a number (written bare in JSON)
};

struct TDecoderConfig {
  std::string Name;                     // "uart", "i2c", "spi" or "nec"
  std::vector<TDecoderOption> Options;  // every option of the decoder, in its order, defaults filled in

  const std::string& Get(std::string_view key) const;
  // NAME:KEY=VALUE,... with every option that has a value; ParseDecoder reads
  // it back to the same configuration.
  std::string Text() const;
};

// Reads NAME[:KEY=VALUE,...]: names, keys and values in any letter case;
// lines as CTS, DSR, RI or DCD.
TDecoderConfig ParseDecoder(std::string_view text);

// The names of the decoders, in the order they are offered.
const std::vector<std::string>& DecoderNames();

struct TDecoderResult {
  // The configuration decoded with: the one given, baud=auto resolved to the
  // rate found (it stays auto on a line without a single whole pulse).
  TDecoderConfig Config;
  std::vector<TAnnotation> Annotations;
  // Reach[i]: the latest end of annotations 0..i (an annotation can end
  // before the one ahead of it does, a glitch within a stop bit say).
  std::vector<double> Reach;
};

// Decodes the whole trace. Never throws for the trace's content: what cannot
// be decoded becomes annotations of type error.
TDecoderResult Decode(const TDecoderConfig& config, const TEdgeIndex& index);
TDecoderResult Decode(const TDecoderConfig& config, const TTrace& trace);

// The annotations that reach into [from, to]: indices first <= i < last,
// found by binary search. Some in between may end before `from`.
struct TAnnotationRange {
  size_t First = 0, Last = 0;
};
TAnnotationRange AnnotationsIn(const TDecoderResult& result, double from, double to);

}  // namespace kestrova
