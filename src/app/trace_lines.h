#pragma once
// Opening a trace file in the window: a VCD whose signals are not named CTS,
// DSR, RI and DCD asks which of them stand for the lines.
#include <optional>
#include <string>

#include "acquisition/trace.h"
#include "app/widgets/dialogs.h"

namespace kestrova {

// Nothing when the user cancels the choice; throws ETraceFileError for a
// file that cannot be read.
std::optional<TTrace> ReadTraceAskingLines(IDialogs& dialogs, const std::string& path);

}  // namespace kestrova
