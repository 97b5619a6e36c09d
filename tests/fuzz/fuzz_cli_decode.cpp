// The arguments of "kestrova-cli decode", the decoders' own text included.
#include <algorithm>
#include <cmath>

#include "acquisition/decoders/decoder.h"
#include "fuzz_cli.h"

namespace {

using namespace kestrova;
using cli::TDecodeOptions;
using fuzz::Require;

// std::equal with both ends given also compares the lengths, so a config with fewer options is
// unequal and is not read past its end. The order of the options counts.
bool SameConfig(const TDecoderConfig& a, const TDecoderConfig& b) {
  return a.Name == b.Name && std::equal(a.Options.begin(), a.Options.end(), b.Options.begin(), b.Options.end(),
                                        [](const TDecoderOption& x, const TDecoderOption& y) {
                                          return x.Key == y.Key && x.Value == y.Value && x.Number == y.Number;
                                        });
}

void Check(const TDecodeOptions& o) {
  Require(!o.Decoders.empty(), "no decoder");
  for (const TDecoderConfig& c : o.Decoders) {
    const auto& names = DecoderNames();
    Require(std::find(names.begin(), names.end(), c.Name) != names.end(), "a decoder not offered: " + c.Name);
    try {
      // Plain passes Text() on as the --decoder argument, so the text has to read back to the same
      // config. Checking it here names the decoder at fault before the whole argument list is
      // tried.
      Require(SameConfig(ParseDecoder(c.Text()), c), "a decoder's text reads otherwise: " + c.Text());
    } catch (const EDecoderError& e) {
      // A refused text is a broken property here, not bad input, so the error is rethrown as
      // EBroken with the text in it.
      throw fuzz::EBroken("a decoder's text does not read: " + c.Text() + ": " + e.what());
    }
  }
  Require(std::isfinite(o.FromUs) && o.FromUs >= 0, "--from not a time");
  Require(!o.ToUs || (std::isfinite(*o.ToUs) && *o.ToUs >= o.FromUs), "--to not a time after --from");
}

// --from is written even when it is 0, while --to appears just when set, because Same tells an
// unset end from a set one. The decoders keep their order, which Same compares too.
std::vector<std::string> Plain(const TDecodeOptions& o) {
  std::vector<std::string> a{o.Trace};
  for (const TDecoderConfig& c : o.Decoders) a.insert(a.end(), {"--decoder", c.Text()});
  a.insert(a.end(), {"--from", fuzz::Number(o.FromUs)});
  if (o.ToUs) a.insert(a.end(), {"--to", fuzz::Number(*o.ToUs)});
  if (o.Json) a.push_back("--json");
  fuzz::AddLines(a, o.Lines);
  return a;
}

bool Same(const TDecodeOptions& a, const TDecodeOptions& b) {
  return a.Trace == b.Trace && a.FromUs == b.FromUs && a.ToUs == b.ToUs && a.Json == b.Json && a.Lines == b.Lines &&
         std::equal(a.Decoders.begin(), a.Decoders.end(), b.Decoders.begin(), b.Decoders.end(), SameConfig);
}

void FuzzOne(std::string_view input) { fuzz::FuzzCliParser(input, cli::ParseDecodeOptions, Check, Plain, Same); }

}  // namespace

KESTROVA_FUZZ_ENTRY
