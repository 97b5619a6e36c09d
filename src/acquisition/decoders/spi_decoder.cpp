// SPI: words of 1 to 32 bits read on the sampling edge of the clock (rising
// in modes 0 and 3, falling in modes 1 and 2). With a chip select, each
// activation starts a new word and clock edges while it is inactive are
// ignored. Data and select lines changing at the same time as the clock count
// as changing just before it.
#include <optional>

#include "acquisition/decoders/decoder_internal.h"

namespace kestrova::decode {

void DecodeSpi(const TLineEdges& clk, const TLineEdges& mosi, const TSpiOptions& o, std::vector<TAnnotation>& out) {
  const bool sample_rising = o.Mode == 0 || o.Mode == 3;
  TLevelCursor mo(mosi);
  std::optional<TLevelCursor> mi;
  if (o.Miso) mi.emplace(*o.Miso);
  const TLineEdges* cs = o.Cs;
  size_t ik = 0, is = 0;
  bool level = clk.First;
  bool active = cs ? cs->First == o.CsActiveHigh : true;
  int bits = 0;
  uint32_t word = 0, miso_word = 0;
  double word_start = 0, last_sample = 0;
  bool done = false;  // a whole word waits for the edge that ends it

  auto emit = [&](double end) {
    TAnnotation a;
    a.StartUs = word_start;
    a.EndUs = end;
    a.Type = TAnnotationType::Word;
    a.Value = word;
    if (mi) {
      a.Value2 = miso_word;
      a.Flags = kAnnMiso;
    }
    out.push_back(a);
    done = false;
    bits = 0;
    word = miso_word = 0;
  };
  auto cut_short = [&](double end) {
    if (done) {
      emit(end);
    } else if (bits > 0) {
      TAnnotation a;
      a.StartUs = word_start;
      a.EndUs = end;
      a.Errors = kDecodeIncomplete;
      out.push_back(a);
      bits = 0;
      word = miso_word = 0;
    }
  };

  while (ik < clk.Count()) {
    if (cs && is < cs->Count() && cs->Times[is] <= clk.Times[ik]) {
      const double t = cs->Times[is++];
      active = !active;
      cut_short(t);
      continue;
    }
    const double t = clk.Times[ik++];
    level = !level;
    if (!active) continue;
    if (done) emit(t);
    if (level != sample_rising) continue;
    if (bits == 0) word_start = t;
    const uint32_t b = mo.At(t), m = mi ? uint32_t(mi->At(t)) : 0;
    if (o.LsbFirst) {
      word |= b << bits;
      miso_word |= m << bits;
    } else {
      word = (word << 1) | b;
      miso_word = (miso_word << 1) | m;
    }
    last_sample = t;
    if (++bits == o.Bits) done = true;
  }
  if (cs && is < cs->Count()) cut_short(cs->Times[is]);
  else if (done) emit(last_sample);
  else cut_short(clk.EndUs);
}

}  // namespace kestrova::decode
