#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "acquisition/decoders/decoder.h"
#include "decoder_signals.h"

namespace kestrova {
namespace {

using testsig::TSignal;
using testsig::TUartFormat;

constexpr uint8_t kRI = kLineRI;

TDecoderResult DecodeText(const std::string& text, const TTrace& tr) { return Decode(ParseDecoder(text), tr); }

std::vector<uint32_t> Bytes(const TDecoderResult& r) {
  std::vector<uint32_t> v;
  for (const auto& a : r.Annotations)
    if (a.Type == TAnnotationType::Byte) v.push_back(a.Value);
  return v;
}

size_t CountErrors(const TDecoderResult& r, uint8_t bits) {
  size_t n = 0;
  for (const auto& a : r.Annotations) n += (a.Type == TAnnotationType::Error && (a.Errors & bits)) ? 1 : 0;
  return n;
}

struct TUartCase {
  const char* Name;
  TUartFormat Format;
  const char* Options;  // as given to the decoder after "uart:line=RI,"
  double Jitter;
  bool Glitches;
};

class UartRandomBytes : public ::testing::TestWithParam<TUartCase> {};

// Random values sent back to back and with random gaps, decoded to the same
// values, none with an error; glitches between frames are reported as such
// and change nothing else.
TEST_P(UartRandomBytes, DecodeToWhatWasSent) {
  const TUartCase& c = GetParam();
  const double bit = 1e6 / c.Format.Baud;
  const auto values = testsig::RandomValues(300, c.Format.Bits, 11);
  TSignal s(c.Format.IdleHigh ? kRI : 0);
  s.SetJitter(c.Jitter);
  std::mt19937 rng(5);
  double t = 3 * bit;
  size_t glitches = 0;
  std::vector<double> starts;
  for (size_t i = 0; i < values.size(); ++i) {
    starts.push_back(t);
    t = testsig::UartFrame(s, kRI, c.Format, values[i], t);
    if (i % 3 == 0) {
      const double gap = (2 + rng() % 5) * bit;
      if (c.Glitches) {
        s.Glitch(kRI, t + gap / 2, bit / 8);
        ++glitches;
      }
      t += gap;
    }
  }
  const TDecoderResult r = DecodeText(std::string("uart:line=RI,") + c.Options, s.Build(t + 5 * bit));
  EXPECT_EQ(Bytes(r), values);
  size_t byte_errors = 0;
  for (const auto& a : r.Annotations) byte_errors += a.Type == TAnnotationType::Byte && a.Errors;
  EXPECT_EQ(byte_errors, 0u);
  EXPECT_EQ(CountErrors(r, kDecodeGlitch), glitches);
  EXPECT_EQ(r.Annotations.size(), values.size() + glitches);
  // Each byte spans its frame from the start edge.
  size_t b = 0;
  for (const auto& a : r.Annotations) {
    if (a.Type != TAnnotationType::Byte) continue;
    EXPECT_NEAR(a.StartUs, starts[b], c.Jitter * bit + 1e-6);
    ++b;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, UartRandomBytes,
    ::testing::Values(
        TUartCase{"b9600_8n1", {9600, 8, 'n', 1, false}, "baud=9600", 0, false},
        TUartCase{"b9600_8n1_jitter", {9600, 8, 'n', 1, false}, "baud=9600", 0.03, false},
        TUartCase{"b9600_8n1_glitches", {9600, 8, 'n', 1, false}, "baud=9600", 0.03, true},
        TUartCase{"b19200_7e1_auto", {19200, 7, 'e', 1, false}, "bits=7,parity=even", 0.03, false},
        TUartCase{"b2400_8o2_high", {2400, 8, 'o', 2, true}, "baud=2400,parity=odd,stop=2,idle=high", 0.03, true},
        TUartCase{"b1200_5n15", {1200, 5, 'n', 1.5, false}, "baud=1200,bits=5,stop=1.5", 0, true},
        TUartCase{"b4800_9e1", {4800, 9, 'e', 1, true}, "baud=4800,bits=9,parity=even,idle=HIGH", 0.03, false},
        TUartCase{"b300_6n1_auto", {300, 6, 'n', 1, false}, "baud=auto,bits=6", 0.03, false}),
    [](const auto& info) { return std::string(info.param.Name); });

// Frames whose parity or stop bit is wrong, a break, and a frame cut short
// by the end of the trace, in one signal.
TEST(UartDecoder, ParityFramingBreakAndIncompleteFrame) {
  const TUartFormat f{9600, 8, 'e', 1, false};
  const double bit = 1e6 / f.Baud;
  TSignal s;
  double t = 100;
  t = testsig::UartFrame(s, kRI, f, 0x41, t) + 2 * bit;
  t = testsig::UartFrame(s, kRI, f, 0x42, t, /*bad_parity=*/true) + 2 * bit;
  t = testsig::UartFrame(s, kRI, f, 0x43, t, false, /*bad_stop=*/true) + 3 * bit;
  // A break: the line held at space for 30 bits.
  const double break_at = t;
  s.Set(kRI, true, t);
  s.Set(kRI, false, t + 30 * bit);
  t += 32 * bit;
  t = testsig::UartFrame(s, kRI, f, 0x44, t) + 2 * bit;
  const double cut = t;
  testsig::UartFrame(s, kRI, f, 0x45, t);
  const TDecoderResult r = DecodeText("uart:line=ri,baud=9600,parity=even", s.Build(cut + 5.5 * bit));
  ASSERT_EQ(r.Annotations.size(), 6u);
  const auto& a = r.Annotations;
  EXPECT_EQ(a[0].Value, 0x41u);
  EXPECT_EQ(a[0].Errors, 0);
  EXPECT_EQ(a[1].Value, 0x42u);
  EXPECT_EQ(a[1].Errors, kDecodeParity);
  EXPECT_EQ(a[2].Value, 0x43u);
  EXPECT_EQ(a[2].Errors, kDecodeFraming);
  EXPECT_EQ(a[3].Type, TAnnotationType::Break);
  EXPECT_EQ(a[3].Errors, 0);
  EXPECT_DOUBLE_EQ(a[3].StartUs, break_at);
  EXPECT_DOUBLE_EQ(a[3].EndUs, break_at + 30 * bit);
  EXPECT_EQ(a[4].Value, 0x44u);
  EXPECT_EQ(a[5].Type, TAnnotationType::Error);
  EXPECT_EQ(a[5].Errors, kDecodeIncomplete);
  EXPECT_DOUBLE_EQ(a[5].StartUs, cut);
  EXPECT_DOUBLE_EQ(a[5].EndUs, cut + 5.5 * bit);
  EXPECT_DOUBLE_EQ(a[1].EndUs - a[1].StartUs, 11 * bit);  // start, 8 data, parity, stop
}

// The rate found from the shortest pulse, as the nearest standard rate by
// ratio, and given back in the options.
TEST(UartDecoder, AutomaticRate) {
  const struct {
    double Actual;
    const char* Found;
  } rows[] = {{9600, "9600"}, {115200, "115200"}, {14000, "14400"}, {300, "300"}, {40000, "38400"}, {1300, "1200"}};
  for (const auto& row : rows) {
    TUartFormat f;
    f.Baud = row.Actual;
    TSignal s;
    double t = 50;
    for (uint32_t v : {0x55u, 0x0Fu, 0xF0u}) t = testsig::UartFrame(s, kRI, f, v, t) + 1e6 / f.Baud;
    const TDecoderResult r = DecodeText("uart:line=RI", s.Build(t + 100));
    EXPECT_EQ(r.Config.Get("baud"), row.Found) << row.Actual;
  }
  // No whole pulse: nothing to decode and nothing resolved.
  TSignal idle;
  const TDecoderResult r = DecodeText("uart:line=RI", idle.Build(1000));
  EXPECT_EQ(r.Config.Get("baud"), "auto");
  EXPECT_TRUE(r.Annotations.empty());
}

// A short pulse starts no frame, also when it is the only thing on the line;
// a pulse of a quarter bit or more does.
TEST(UartDecoder, GlitchThresholdIsAQuarterBit) {
  const double bit = 1e6 / 9600;
  for (const double width : {0.2 * bit, 0.24 * bit, 0.26 * bit}) {
    TSignal s;
    s.Glitch(kRI, 500, width);
    const TDecoderResult r = DecodeText("uart:line=RI,baud=9600", s.Build(500 + 12 * bit));
    ASSERT_EQ(r.Annotations.size(), 1u) << width;
    EXPECT_EQ(r.Annotations[0].Type, width < bit / 4 ? TAnnotationType::Error : TAnnotationType::Byte) << width;
    if (width >= bit / 4) {
      EXPECT_EQ(r.Annotations[0].Value, 0xFFu);
    }
  }
}

}  // namespace
}  // namespace kestrova
