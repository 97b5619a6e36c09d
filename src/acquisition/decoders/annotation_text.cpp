/*
 * Renders decoded annotations as text in a long form for lists, a short form for bands, and CSV
 * rows. Both forms switch on the annotation's type and let its flags decide which parts appear,
 * sharing the hex and character helpers. The CSV writer reuses the long form and adds times and
 * error names from the decoders' own helpers.
 */
#include "acquisition/decoders/annotation_text.h"

#include <cstdio>

#include "acquisition/decoders/decoder_internal.h"

namespace kestrova {
namespace {

// The digit count is a minimum width, not a limit: 5 gives "05", while a nine-bit 0x1A5 still
// gives "1A5".
std::string Hex(uint32_t v, int digits = 2) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*X", digits, v);
  return buf;
}

std::string Character(uint32_t v) {
  // An empty result leaves the hex number standing alone. Otherwise the text brings its own
  // leading blank, so callers can simply append it.
  if (v < 0x20 || v > 0x7E) return {};
  return std::string(" '") + char(v) + "'";
}

// A field as RFC 4180 has it: quoted when it holds a comma or a quote (a
// UART character can be either).
std::string CsvField(const std::string& s) {
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string q = "\"";
  // Inner quotes are doubled, so the value 0x22 '"' is written as "0x22 '""'".
  for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + '"';
}

}  // namespace

std::string AnnotationValueText(const TAnnotation& a) {
  switch (a.Type) {
    case TAnnotationType::Byte:
      return "0x" + Hex(a.Value) + Character(a.Value);
    case TAnnotationType::Address:
      return "0x" + Hex(a.Value) + ((a.Flags & kAnnRead) ? " R" : " W") + ((a.Flags & kAnnAck) ? " ACK" : " NAK");
    case TAnnotationType::Data:
      return "0x" + Hex(a.Value) + ((a.Flags & kAnnAck) ? " ACK" : " NAK");
    case TAnnotationType::Word:
      // Value2 counts only when kAnnMiso is set; without the flag the MOSI word stands alone.
      return "0x" + Hex(a.Value) + ((a.Flags & kAnnMiso) ? "/0x" : "") + ((a.Flags & kAnnMiso) ? Hex(a.Value2) : "");
    case TAnnotationType::Code:
      // An extended address is padded to four digits: address 0x1234 with command 0x08 and no
      // valid flag reads "0x1234 0x08 ext !chk".
      return "0x" + Hex(a.Value, (a.Flags & kAnnExtended) ? 4 : 2) + " 0x" + Hex(a.Value2) +
             ((a.Flags & kAnnExtended) ? " ext" : "") + ((a.Flags & kAnnValid) ? "" : " !chk");
    default:
      return {};
  }
}

std::string AnnotationErrorsText(const TAnnotation& a) {
  std::string s;
  for (const char* e : DecodeErrorNames(a.Errors)) {
    // Joined by blanks, not commas, because the CSV writer puts this text into its column
    // unquoted.
    if (!s.empty()) s += ' ';
    s += e;
  }
  return s;
}

std::string AnnotationLabel(const TAnnotation& a) {
  // Only byte labels carry this mark: 0x41 with a parity error shows as "!41 'A'".
  const std::string bad = a.Errors ? "!" : "";
  switch (a.Type) {
    case TAnnotationType::Byte: return bad + Hex(a.Value) + Character(a.Value);
    case TAnnotationType::Break: return "BRK";
    case TAnnotationType::Start: return "S";
    case TAnnotationType::Restart: return "Sr";
    case TAnnotationType::Stop: return "P";
    case TAnnotationType::Address:
      // The short form takes an acknowledge for granted and marks only its absence, with " N".
      return Hex(a.Value) + ((a.Flags & kAnnRead) ? " R" : " W") + ((a.Flags & kAnnAck) ? "" : " N");
    case TAnnotationType::Data: return Hex(a.Value) + ((a.Flags & kAnnAck) ? "" : " N");
    case TAnnotationType::Word:
      return Hex(a.Value) + ((a.Flags & kAnnMiso) ? "/" : "") + ((a.Flags & kAnnMiso) ? Hex(a.Value2) : "");
    case TAnnotationType::Code: return Hex(a.Value) + ":" + Hex(a.Value2) + ((a.Flags & kAnnValid) ? "" : "!");
    case TAnnotationType::Repeat: return "R";
    case TAnnotationType::Error: return "!";
  }
  // Every enumerator returns above, so only a value outside the enumeration gets here.
  return {};
}

void WriteAnnotationsCsv(std::ostream& out, const std::vector<TDecoderResult>& results) {
  out << "decoder,start_us,end_us,type,value,errors\n";
  // Only the value text can hold a comma or quote, from a UART character, so it alone goes through
  // CsvField.
  for (const TDecoderResult& r : results)
    for (const TAnnotation& a : r.Annotations)
      out << r.Config.Name << ',' << decode::NumberText(a.StartUs) << ',' << decode::NumberText(a.EndUs) << ','
          << AnnotationTypeName(a.Type) << ',' << CsvField(AnnotationValueText(a)) << ',' << AnnotationErrorsText(a) << '\n';
}

}  // namespace kestrova
