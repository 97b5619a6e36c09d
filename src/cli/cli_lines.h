#pragma once
// --lines of the commands that read a trace file: which of a VCD file's
// signals stand for CTS, DSR, RI and DCD.
#include <iosfwd>
#include <optional>
#include <string>

#include "acquisition/trace_file.h"

namespace kestrova::cli {

// The option's lines for a command's --help.
std::string LinesUsage();

// "A,B,C,D": four signal names for CTS, DSR, RI, DCD, "-" for none. Throws
// EUsageError.
TVcdLineChoice ParseLinesOption(const std::string& text);

// The command's trace file read with that choice. On failure the message is
// written to `err` (with the file's signals when they want a choice) and
// nothing is returned.
std::optional<TTrace> ReadCommandTrace(const std::string& path, const std::optional<TVcdLineChoice>& lines,
                                       std::ostream& err);

}  // namespace kestrova::cli
