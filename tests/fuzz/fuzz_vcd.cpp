// The VCD reader, as opening a .vcd file runs it.
#include "fuzz_trace.h"

namespace {

void FuzzOne(std::string_view input) { kestrova::fuzz::FuzzTraceReader(input, kestrova::TTraceFormat::Vcd); }

}  // namespace

KESTROVA_FUZZ_ENTRY
