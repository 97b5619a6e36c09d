// The UART demo's RI line, read every microsecond as a capture would, decodes
// to its text; the other lines are the default demo's.
#include <gtest/gtest.h>

#include <string>

#include "acquisition/decoders/decoder.h"
#include "decoder_signals.h"
#include "platform/demo_uart.h"

namespace kestrova {
namespace {

TEST(UartDemo, RiSendsTheTextAt9600BaudAndTheOtherLinesStayTheDemos) {
  for (uint64_t ns = 0; ns < 40000000; ns += 250) ASSERT_EQ(UartDemoLevels(ns) & ~kLineRI, DemoLevels(ns) & ~kLineRI);
  const TTrace tr = testsig::SampleLevels([](uint64_t ns) { return UartDemoLevels(ns + 500); }, 40000);
  const TDecoderResult r = Decode(ParseDecoder("uart:line=RI"), tr);
  EXPECT_EQ(r.Config.Get("baud"), "9600");
  std::string text;
  for (const auto& a : r.Annotations) {
    if (&a == &r.Annotations.back() && a.Type == TAnnotationType::Error) {
      EXPECT_EQ(a.Errors, kDecodeIncomplete);  // a frame cut by the end of the trace
      break;
    }
    ASSERT_EQ(a.Type, TAnnotationType::Byte);
    EXPECT_EQ(a.Errors, 0);
    text += char(a.Value);
  }
  // 40 ms hold three whole messages (11.4 ms each) and the start of a fourth.
  const std::string message = kUartDemoText;
  ASSERT_GE(text.size(), 3 * message.size());
  EXPECT_EQ(text.substr(0, 3 * message.size()), message + message + message);
}

}  // namespace
}  // namespace kestrova
