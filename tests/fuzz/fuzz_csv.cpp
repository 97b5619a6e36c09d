// The CSV reader, as opening a .csv file runs it.
#include "fuzz_trace.h"

namespace {

void FuzzOne(std::string_view input) { kestrova::fuzz::FuzzTraceReader(input, kestrova::TTraceFormat::Csv); }

}  // namespace

KESTROVA_FUZZ_ENTRY
