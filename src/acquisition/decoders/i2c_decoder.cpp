// I2C: a start (SDA falls while SCL is high), then bytes of 8 bits from the
// most significant with an acknowledge bit, each bit read as SCL rises; the
// first byte after a start or restart is the address with the read bit.
// SDA changing at the same time as SCL counts as changing just before it.
#include "acquisition/decoders/decoder_internal.h"

namespace kestrova::decode {

void DecodeI2c(const TLineEdges& scl, const TLineEdges& sda, bool idle_low, std::vector<TAnnotation>& out) {
  size_t ic = 0, id = 0;
  bool c = scl.First != idle_low, d = sda.First != idle_low;
  bool busy = false;      // between a start and a stop
  bool address = false;   // the next byte is the address
  int bits = 0;           // bits of the byte read so far (the ninth is the acknowledge)
  uint32_t value = 0;
  double byte_start = 0;
  bool ack = false;

  auto emit_byte = [&](double end) {
    TAnnotation a;
    a.StartUs = byte_start;
    a.EndUs = end;
    a.Type = address ? TAnnotationType::Address : TAnnotationType::Data;
    a.Value = address ? value >> 1 : value;
    a.Flags = uint8_t((ack ? kAnnAck : 0) | (address && (value & 1) ? kAnnRead : 0));
    out.push_back(a);
    address = false;
    bits = 0;
    value = 0;
  };
  auto cut_short = [&](double end) {
    if (bits == 9) {
      emit_byte(end);
    } else if (bits > 0) {
      TAnnotation a;
      a.StartUs = byte_start;
      a.EndUs = end;
      a.Errors = kDecodeIncomplete;
      out.push_back(a);
      bits = 0;
      value = 0;
    }
  };
  auto mark = [&](TAnnotationType type, double t) {
    TAnnotation a;
    a.StartUs = a.EndUs = t;
    a.Type = type;
    out.push_back(a);
  };

  while (ic < scl.Count() || id < sda.Count()) {
    if (id < sda.Count() && (ic >= scl.Count() || sda.Times[id] <= scl.Times[ic])) {
      const double t = sda.Times[id++];
      d = !d;
      if (!c) continue;
      cut_short(t);
      if (!d) {
        mark(busy ? TAnnotationType::Restart : TAnnotationType::Start, t);
        busy = address = true;
      } else if (busy) {
        mark(TAnnotationType::Stop, t);
        busy = false;
      }
    } else {
      const double t = scl.Times[ic++];
      c = !c;
      if (!busy) continue;
      if (c && bits < 9) {
        if (bits == 0) byte_start = t;
        if (bits < 8) value = (value << 1) | uint32_t(d);
        else ack = !d;
        ++bits;
      } else if (!c && bits == 9) {
        emit_byte(t);
      }
    }
  }
  if (busy) cut_short(std::max(scl.EndUs, sda.EndUs));
}

}  // namespace kestrova::decode
