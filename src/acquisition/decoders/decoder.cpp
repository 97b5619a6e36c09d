/*
 * Runs the protocol decoder a configuration names over a trace's edges and prepares the result for
 * lookup by time. Decode converts the option strings to typed arguments, lets one decoder append
 * annotations, then derives Reach from them. It converts without checking, so it counts on a
 * configuration as ParseDecoder fills it in. AnnotationsIn needs both the start order of the
 * annotations and the finished Reach.
 */
#include "acquisition/decoders/decoder.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>

#include "acquisition/decoders/decoder_internal.h"

namespace kestrova {

const char* AnnotationTypeName(TAnnotationType type) {
  // Indexed by the enumerator's value, so the names must stay in the order of TAnnotationType.
  static constexpr const char* kNames[] = {"byte", "break", "start", "restart", "address", "data",
                                           "stop", "word",  "code",  "repeat",  "error"};
  return kNames[size_t(type)];
}

std::vector<const char*> DecodeErrorNames(uint8_t errors) {
  // The position is the bit number: errors 0x09 gives "parity" and "incomplete".
  static constexpr const char* kNames[] = {"parity", "framing", "glitch", "incomplete", "timing"};
  std::vector<const char*> v;
  for (size_t b = 0; b < std::size(kNames); ++b)
    if (errors & (1u << b)) v.push_back(kNames[b]);
  return v;
}

// The temporary index lives until the call returns, and the result keeps no reference to it.
TDecoderResult Decode(const TDecoderConfig& config, const TTrace& trace) { return Decode(config, TEdgeIndex(trace)); }

TDecoderResult Decode(const TDecoderConfig& config, const TEdgeIndex& index) {
  using namespace decode;
  TDecoderResult r;
  // A copy, so a resolved baud rate can be written into it while the caller's configuration stays
  // as it was.
  r.Config = config;
  // Every line a configuration names is one of the four.
  auto line = [&](const char* key) { return TLineEdges(index, LineIndex(config.Get(key))); };
  auto optional_line = [&](const char* key) {
    // An optional line left out has an empty value, for which LineIndex gives -1, and so becomes
    // nullopt.
    const int k = LineIndex(config.Get(key));
    return k < 0 ? std::nullopt : std::optional<TLineEdges>(std::in_place, index, k);
  };
  auto& out = r.Annotations;
  if (config.Name == "uart") {
    const TLineEdges e = line("line");
    TUartOptions o;
    const std::string& baud = config.Get("baud");
    o.Baud = baud == "auto" ? AutoBaud(e) : std::strtod(baud.c_str(), nullptr);
    o.Bits = std::atoi(config.Get("bits").c_str());
    const std::string& parity = config.Get("parity");
    o.Parity = parity == "even" ? TUartOptions::Even : parity == "odd" ? TUartOptions::Odd : TUartOptions::None;
    o.StopBits = std::strtod(config.Get("stop").c_str(), nullptr);
    o.IdleHigh = config.Get("idle") == "high";
    // AutoBaud gives 0 on a line without a whole pulse; decoding is then skipped, leaving no
    // annotations and baud at "auto".
    if (o.Baud > 0) {
      for (auto& opt : r.Config.Options)
        if (opt.Key == "baud") opt = {"baud", NumberText(o.Baud), true};
      DecodeUart(e, o, out);
    }
  } else if (config.Name == "i2c") {
    DecodeI2c(line("scl"), line("sda"), config.Get("idle") == "low", out);
  } else if (config.Name == "spi") {
    // These two must outlive the DecodeSpi call, since the options hold plain pointers into them.
    const std::optional<TLineEdges> miso = optional_line("miso"), cs = optional_line("cs");
    TSpiOptions o;
    if (miso) o.Miso = &*miso;
    if (cs) o.Cs = &*cs;
    o.CsActiveHigh = config.Get("cs_active") == "high";
    o.Mode = std::atoi(config.Get("mode").c_str());
    o.LsbFirst = config.Get("order") == "lsb";
    o.Bits = std::atoi(config.Get("bits").c_str());
    DecodeSpi(line("clk"), line("mosi"), o, out);
  } else if (config.Name == "nec") {
    DecodeNec(line("line"), config.Get("idle") == "high", out);
  }
  r.Reach.resize(out.size());
  // Reach is a running maximum: ends of 10, 30 and 20 give 10, 30, 30. Unlike the ends themselves
  // it never falls, which the binary search in AnnotationsIn requires.
  double reach = -std::numeric_limits<double>::infinity();
  for (size_t i = 0; i < out.size(); ++i) r.Reach[i] = reach = std::max(reach, out[i].EndUs);
  return r;
}

TAnnotationRange AnnotationsIn(const TDecoderResult& result, double from, double to) {
  const auto& a = result.Annotations;
  TAnnotationRange range;
  // Everything before First ended earlier than from. With a Reach of 10, 30, 30 and from at 15,
  // First is 1.
  range.First = size_t(std::lower_bound(result.Reach.begin(), result.Reach.end(), from) - result.Reach.begin());
  // Finds the first start beyond to, so an annotation starting exactly at to is included.
  // Searching from First onwards keeps Last from falling below it, even for a reversed range.
  range.Last = size_t(std::upper_bound(a.begin() + range.First, a.end(), to,
                                       [](double t, const TAnnotation& x) { return t < x.StartUs; }) -
                      a.begin());
  return range;
}

}  // namespace kestrova
