// I2C: a start (SDA falls while SCL is high), then bytes of 8 bits from the
// most significant with an acknowledge bit, each bit read as SCL rises; the
// first byte after a start or restart is the address with the read bit.
// SDA changing at the same time as SCL counts as changing just before it.
#include "acquisition/decoders/decoder_internal.h"

namespace kestrova::decode {

void DecodeI2c(const TLineEdges& scl, const TLineEdges& sda, bool idle_low, std::vector<TAnnotation>& out) {
  size_t ic = 0, id = 0;
  bool c = scl.First != idle_low, d = sda.First != idle_low;
  bool busy = false;     // between a start and a stop
  bool address = false;  // the next byte is the address
  int bits = 0;          // bits of the byte read so far (the ninth is the acknowledge)
  uint32_t value = 0;
  double byte_start = 0;
  bool ack = false;
  // A bit is read as SCL rises and counts once SCL falls again: a rise
  // followed by a start or stop (as before a restart) is no bit.
  bool pending = false, pending_level = false;
  double pending_at = 0;

  auto annotate = [&](TAnnotationType type, double a, double b, uint8_t errors = 0) {
    TAnnotation x;
    x.StartUs = a;
    x.EndUs = b;
    x.Type = type;
    x.Errors = errors;
    out.push_back(x);
    return &out.back();
  };
  auto commit = [&](double end) {
    pending = false;
    if (bits == 0) byte_start = pending_at;
    if (bits < 8) value = (value << 1) | uint32_t(pending_level);
    else ack = !pending_level;
    if (++bits < 9) return;
    TAnnotation* a = annotate(address ? TAnnotationType::Address : TAnnotationType::Data, byte_start, end);
    a->Value = address ? value >> 1 : value;
    a->Flags = uint8_t((ack ? kAnnAck : 0) | (address && (value & 1) ? kAnnRead : 0));
    address = false;
    bits = 0;
    value = 0;
  };
  auto cut_short = [&](double end) {
    pending = false;
    if (bits > 0) annotate(TAnnotationType::Error, byte_start, end, kDecodeIncomplete);
    bits = 0;
    value = 0;
  };

  while (ic < scl.Count() || id < sda.Count()) {
    if (id < sda.Count() && (ic >= scl.Count() || sda.Times[id] <= scl.Times[ic])) {
      const double t = sda.Times[id++];
      d = !d;
      if (!c) continue;
      cut_short(t);
      if (!d) {
        annotate(busy ? TAnnotationType::Restart : TAnnotationType::Start, t, t);
        busy = address = true;
      } else if (busy) {
        annotate(TAnnotationType::Stop, t, t);
        busy = false;
      }
    } else {
      const double t = scl.Times[ic++];
      c = !c;
      if (!busy) continue;
      if (c) {
        pending = true;
        pending_level = d;
        pending_at = t;
      } else if (pending) {
        commit(t);
      }
    }
  }
  if (!busy) return;
  const double end = std::max(scl.EndUs, sda.EndUs);
  if (pending) commit(end);
  cut_short(end);
}

}  // namespace kestrova::decode
