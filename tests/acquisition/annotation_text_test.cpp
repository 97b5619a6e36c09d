/*
 * Checks the three texts made from decoder annotations: the full value, the short label and the
 * CSV rows. Ann gives every annotation the same times, 10 and 20.25, so the rows differ only in
 * type, values, flags and errors, and the CSV test can expect fixed time columns.
 */
#include "acquisition/decoders/annotation_text.h"

#include <gtest/gtest.h>

#include <sstream>

#include "decoder_signals.h"

namespace kestrova {
namespace {

TAnnotation Ann(TAnnotationType type, uint32_t v, uint32_t v2 = 0, uint8_t flags = 0, uint8_t errors = 0) {
  return testsig::MakeAnnotation(10, 20.25, type, v, v2, flags, errors);
}

TEST(AnnotationText, ValuesInHexWithTheUartCharacter) {
  const struct {
    TAnnotation A;
    const char* Value;
    const char* Label;
  } rows[] = {
      {Ann(TAnnotationType::Byte, 'K'), "0x4B 'K'", "4B 'K'"},
      {Ann(TAnnotationType::Byte, '\r', 0, 0, kDecodeParity), "0x0D", "!0D"},
      {Ann(TAnnotationType::Byte, 0x1FF), "0x1FF", "1FF"},
      {Ann(TAnnotationType::Address, 0x48, 0, kAnnRead | kAnnAck), "0x48 R ACK", "48 R"},
      {Ann(TAnnotationType::Address, 0x10), "0x10 W NAK", "10 W N"},
      {Ann(TAnnotationType::Data, 0xA5, 0, kAnnAck), "0xA5 ACK", "A5"},
      {Ann(TAnnotationType::Word, 0x1234, 0x56, kAnnMiso), "0x1234/0x56", "1234/56"},
      {Ann(TAnnotationType::Code, 0x04, 0x08, kAnnValid), "0x04 0x08", "04:08"},
      {Ann(TAnnotationType::Code, 0x1234, 0x08, kAnnExtended), "0x1234 0x08 ext !chk", "1234:08!"},
      {Ann(TAnnotationType::Start, 0), "", "S"},
      {Ann(TAnnotationType::Break, 0), "", "BRK"},
      {Ann(TAnnotationType::Error, 0, 0, 0, kDecodeIncomplete), "", "!"},
  };
  // Value and label report trouble differently: a missing acknowledge is NAK in the value but N in
  // the label, and the parity error shows only in the label, as a leading exclamation mark.
  for (const auto& row : rows) {
    EXPECT_EQ(AnnotationValueText(row.A), row.Value);
    EXPECT_EQ(AnnotationLabel(row.A), row.Label);
  }
}

TEST(AnnotationText, CsvOfSeveralDecodersWithQuotedValues) {
  TDecoderResult uart, i2c;
  uart.Config = ParseDecoder("uart:line=RI");
  // A comma and a quotation mark are the characters that need CSV quoting: the field is wrapped in
  // quotes and the inner quote doubled. Two errors share one field, separated by a space.
  uart.Annotations = {Ann(TAnnotationType::Byte, ','), Ann(TAnnotationType::Byte, '"', 0, 0, kDecodeParity | kDecodeFraming)};
  i2c.Config = ParseDecoder("i2c:scl=CTS,sda=DSR");
  i2c.Annotations = {Ann(TAnnotationType::Stop, 0)};
  std::ostringstream os;
  WriteAnnotationsCsv(os, {uart, i2c});
  EXPECT_EQ(os.str(),
            "decoder,start_us,end_us,type,value,errors\n"
            "uart,10,20.25,byte,\"0x2C ','\",\n"
            "uart,10,20.25,byte,\"0x22 '\"\"'\",parity framing\n"
            "i2c,10,20.25,stop,,\n");
}

}  // namespace
}  // namespace kestrova
