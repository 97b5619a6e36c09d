// The arguments of "kestrova-cli render".
#include "fuzz_cli.h"

namespace {

using namespace kestrova;
using cli::TRenderOptions;
using fuzz::Require;

// An accepted output name needs a known picture type, since index 0 is refused here even if
// PictureFilterForName returns it for the name.
void Check(const TRenderOptions& o) {
  Require(o.Height >= 1, "a picture height below 1");
  Require(o.FilterIndex != 0 && o.FilterIndex == cli::PictureFilterForName(o.Output),
          "a picture type other than the output's extension");
}

// FilterIndex is not written out, so the second parse has to derive it again from the output name,
// and Same then compares it. The ini option is left out when empty.
std::vector<std::string> Plain(const TRenderOptions& o) {
  std::vector<std::string> a{o.Trace};
  if (!o.Ini.empty()) a.insert(a.end(), {"--ini", o.Ini});
  a.insert(a.end(), {"--marker-a", std::to_string(o.MarkerA), "--marker-b", std::to_string(o.MarkerB), "--height",
                     std::to_string(o.Height), "-o", o.Output});
  fuzz::AddLines(a, o.Lines);
  return a;
}

bool Same(const TRenderOptions& a, const TRenderOptions& b) {
  return a.Trace == b.Trace && a.Ini == b.Ini && a.MarkerA == b.MarkerA && a.MarkerB == b.MarkerB &&
         a.Height == b.Height && a.Output == b.Output && a.FilterIndex == b.FilterIndex && a.Lines == b.Lines;
}

void FuzzOne(std::string_view input) { fuzz::FuzzCliParser(input, cli::ParseRenderOptions, Check, Plain, Same); }

}  // namespace

KESTROVA_FUZZ_ENTRY
