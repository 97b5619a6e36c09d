#pragma once
// Annotations as text: the value as the window's list and the CSV give it
// (hex, with the UART character), the short label of a band, and the CSV
// file of the annotations of several decoders.
#include <ostream>
#include <string>
#include <vector>

#include "acquisition/decoders/decoder.h"

namespace kestrova {

// "0x41 'A'", "0x48 R ACK", "0xA5 NAK", "0x12/0x34" (MOSI/MISO), "0x04 0x08"
// (NEC address and command, with "ext" and "!chk" when they apply); empty
// for the types without a value. A byte outside printable ASCII has no
// character.
std::string AnnotationValueText(const TAnnotation& a);
// The errors as "parity framing"; empty when none.
std::string AnnotationErrorsText(const TAnnotation& a);
// Short text for a band: "41 'A'", "S", "Sr", "P", "48 R", "A5", "BRK", "!".
std::string AnnotationLabel(const TAnnotation& a);

// The header and one row per annotation, decoders in the order given:
// decoder,start_us,end_us,type,value,errors
void WriteAnnotationsCsv(std::ostream& out, const std::vector<TDecoderResult>& results);

}  // namespace kestrova
