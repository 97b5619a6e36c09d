#pragma once
// Trace files: the signal trace as a Value Change Dump or as CSV, written so
// that other tools read them and read back into the same records.
//
// VCD: $timescale 1 ns, which sigrok reads at its default rate as one
// sample per stamp. Each record is one timestamp, its time rounded to the
// nearest nanosecond (halves to even); should two records round onto the same
// stamp, the later one moves to the next nanosecond, so that stamps rise
// strictly and no record is lost. Wires CTS, DSR, RI and DCD carry the line
// levels; the whole status byte is the eight one-bit wires "MSR [0]" to
// "MSR [7]". The byte is bit-blasted rather than one 8-bit vector because
// the released sigrok (libsigrok 0.5, so sigrok-cli and PulseView) stops
// reading a file at its first multi-bit vector value. The last stamp is the
// closing record, where every line drops to 0.
//
// Reading VCD: a file with the whole byte (the eight MSR bits, or an 8-bit
// vector named MSR) gives one record per timestamp; a file that has only
// wires named CTS, DSR, RI and DCD (any scope, identifiers and timescale;
// x and z read as 0), or whose one-bit signals are chosen for the lines,
// gives a record at every timestamp where a line changed, starting from
// (0, 0), and the closing record at the last timestamp. A line name found in
// several scopes is refused rather than taken from one of them.
//
// CSV: header "time_us,state,CTS,DSR,RI,DCD", then one row per record: the
// time in µs in the shortest form that reads back to the same double, '.' as
// the point whatever the locale; the state byte in decimal; the four levels
// as 0 or 1. Reading also takes ';' or a tab as the separator, with ',' as
// the point, and passes over rows with nothing between their separators, as
// spreadsheets leave them at the end.
#include <cstddef>
#include <cstdint>
#include <array>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "acquisition/text_file.h"
#include "acquisition/trace.h"

namespace kestrova {

enum class TTraceFormat { Auto, Vcd, Csv };

// A trace file that cannot be read or written.
class ETraceFileError : public ELineError {
 public:
  using ELineError::ELineError;
};

// Limits a file must keep to; they stop junk from eating memory or time.
constexpr size_t kTraceFileMaxRecords = size_t{1} << 25;
constexpr double kTraceFileMaxTimeUs = 1e12;    // about 11.6 days
constexpr size_t kTraceFileMaxLine = 1 << 16;   // characters in a CSV line or a VCD word

// Both writers refuse (ETraceFileError) a trace that could not be read back:
// no records, a time that is negative, not finite, beyond the limit or
// smaller than the one before, a state that is not a whole number 0..255;
// the VCD writer also a trace whose rising stamps would pass the limit.
void WriteVcd(const TTrace& trace, std::ostream& os);
void WriteCsv(const TTrace& trace, std::ostream& os);

// The format a file name's extension asks for (.vcd, .csv, any case); Auto
// when it is neither.
TTraceFormat TraceFormatFromName(const std::string& path);

// Writes through a temporary file beside the target, renamed over it only
// when complete, so a failure leaves no partial file (and an existing file
// untouched). Auto takes the format from the extension; throws
// ETraceFileError.
void WriteTraceFile(const TTrace& trace, const std::string& path, TTraceFormat format = TTraceFormat::Auto);

// The VCD signals read as CTS, DSR, RI and DCD, in that order: each a
// one-bit signal's name, alone ("CTS") or after as many of its scopes as
// tell it apart ("com2.CTS", "top.com2.CTS"; letter case and spaces do not
// matter), or empty for a line that stays inactive.
using TVcdLineChoice = std::array<std::string, 4>;

// Reads a trace of at least one record. Auto recognises the format by the
// content, with `hint` deciding for content that is neither. Throws
// ETraceFileError, also for more than max_records records, and when `lines`
// names a signal the file lacks, or is given for a file that is not VCD.
TTrace ReadTrace(std::istream& is, TTraceFormat format = TTraceFormat::Auto,
                 TTraceFormat hint = TTraceFormat::Auto, size_t max_records = kTraceFileMaxRecords,
                 const std::optional<TVcdLineChoice>& lines = std::nullopt);
// The message then names the file as well.
TTrace ReadTraceFile(const std::string& path, const std::optional<TVcdLineChoice>& lines = std::nullopt);

// What a trace file offers for a choice of lines, from its header alone.
struct TTraceSignals {
  bool IsVcd = false;
  // Read without a choice, the file gives its lines: it is no VCD, or has the
  // whole byte, or signals named CTS, DSR, RI or DCD, each in one scope.
  bool NamesMatch = true;
  // The VCD's one-bit signals in file order, one per identifier code, each by
  // the shortest name that picks it.
  std::vector<std::string> OneBit;
};
// Throws ETraceFileError for a header that cannot be read.
TTraceSignals ListTraceSignals(std::istream& is, TTraceFormat hint = TTraceFormat::Auto);
TTraceSignals ListTraceFileSignals(const std::string& path);

// The VCD stamp of a time in µs (before the strictly-rising adjustment), and
// the time of a stamp; both round once.
int64_t TraceTimeToNs(double time_us);
double TraceNsToTime(uint64_t ns);

}  // namespace kestrova
