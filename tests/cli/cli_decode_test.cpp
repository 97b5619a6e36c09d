// The decode command: the whole trace decoded, the annotations that start in
// [from, to] given as JSON with the fields of their type or as a table; bad
// decoders named with exit code 2.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/cli.h"
#include "cli_fixture.h"
#include "../acquisition/decoder_signals.h"

namespace kestrova::cli {
namespace {

// Runs the decode command in-process on small traces and compares its text output, so a change of
// key order, spacing or number format shows up as a failure. The fixture writes a trace into its
// temporary folder, Cli runs the command on that path, and the exit code, out and err are checked.
// Each Cli call replaces out and err, so checks have to come before the next run. The field test
// skips the command: it hands made-up annotations to DecodeJson, which reaches annotation types
// the two-byte trace never produces.
class CliDecodeTest : public ::testing::Test, public CliFixture {
 protected:
  // "A" then "B" as 10,000-baud UART on RI (idle low: a mark leaves the bit
  // clear), the first start edge at 100 µs, the second at 1200 µs.
  std::string TwoBytes() {
    TTrace tr;
    tr.Append({0, 0});
    // At 10,000 baud a bit lasts 100 µs, and a 0 or the start bit is high. For 0x41 the start bit
    // is high from 100 to 200, bit 0 is a 1 and low to 300, bits 1 to 5 are high to 800, bit 6 is
    // low to 900, bit 7 is high to 1000, and the low stop bit ends at 1100.
    const double a[] = {100, 200, 300, 800, 900, 1000};   // 0x41: 1000 0010 from bit 0
    const double b[] = {1200, 1400, 1500, 1900, 2000, 2100};  // 0x42: 0100 0010
    // The level flips at each listed time and the flag runs on through both loops. Each list needs
    // an even number of edges, here six, so that the line is back at its low idle before the next
    // start edge.
    bool high = false;
    for (double t : a) tr.Append({t, (high = !high) ? 64.0 : 0.0});
    for (double t : b) tr.Append({t, (high = !high) ? 64.0 : 0.0});
    // The last point holds the line idle past 2200, where the second stop bit ends, so both frames
    // lie whole within the trace.
    tr.Append({2500, 0});
    std::ostringstream os;
    WriteCsv(tr, os);
    return Write("ab.csv", os.str());
  }
};

TEST_F(CliDecodeTest, JsonEchoesEveryOptionAndGivesTheFieldsOfEachAnnotation) {
  const std::string trace = TwoBytes();
  // The output is checked only after a good exit; on a failed run the assertion prints err
  // instead.
  ASSERT_EQ(Cli({"decode", trace, "--decoder", "uart:line=RI,baud=10000", "--json"}), kExitOk) << err;
  // Bits, parity, stop and idle are not on the command line, so their values here are the defaults
  // filled in by the parser.
  const std::string options = R"("options": {"line": "RI", "baud": 10000, "bits": 8, "parity": "none", "stop": 1, "idle": "low"})";
  EXPECT_EQ(out, std::string(R"({"decoders": [{"decoder": "uart", )") + options +
                     R"(, "annotations": [{"start_us": 100, "end_us": 1100, "type": "byte", "value": 65, "errors": []}, )"
                     R"({"start_us": 1200, "end_us": 2200, "type": "byte", "value": 66, "errors": []}]}]})" "\n");
  EXPECT_TRUE(err.empty());

  // baud=auto given back as the rate found; every decoder in the order
  // given; only annotations that start within the span.
  ASSERT_EQ(Cli({"decode", trace, "--decoder", "uart:line=RI,parity=even", "--decoder=uart:line=RI",
                 "--from", "150", "--to", "1200", "--json"}),
            kExitOk)
      << err;
  // The bits are 100 µs long, which is 10,000 baud exactly, yet the rate found is reported as
  // 9600.
  EXPECT_NE(out.find(R"("baud": 9600, "bits": 8, "parity": "even")"), std::string::npos) << out;
  // The first byte is still running at 150 but starts at 100, before --from, so it is left out.
  // The second starts exactly at --to and stays, so that bound is inclusive.
  EXPECT_EQ(out.find(R"("start_us": 100,)"), std::string::npos) << out;
  // Searching for parity none from the second decoder onwards ties it to the second --decoder,
  // which proves the order and not just the presence of both.
  const size_t first = out.find(R"("decoder": "uart")"), second = out.find(R"("decoder": "uart")", first + 1);
  ASSERT_NE(second, std::string::npos) << out;
  EXPECT_NE(out.find(R"("parity": "none")", second), std::string::npos);
  // With parity a frame has 11 bits: 1200 + 11 × 1000000 / 9600 = 2345.83. The decoder without
  // parity has 10 and ends earlier, so this end time belongs to the first. The text stops after
  // the value and leaves the errors unchecked.
  EXPECT_NE(out.find(R"("start_us": 1200, "end_us": 2345.8333333333335, "type": "byte", "value": 66)"), std::string::npos) << out;
}

TEST(DecodeJson, FieldsPerAnnotationType) {
  // Gives the JSON of a single annotation, with the text around it cut away, so that a row states
  // only what differs by type.
  auto one = [](const char* text, TAnnotation a) {
    TDecoderResult r;
    r.Config = ParseDecoder(text);
    r.Annotations = {a};
    const std::string j = DecodeJson({r});
    const size_t at = j.find("\"annotations\": [");
    // 16 is the length of the text searched for, up to and including its bracket, and 4 is the
    // closing "]}]}". This holds for one decoder with one annotation and no line break at the end,
    // which DecodeJson leaves to the command.
    return j.substr(at + 16, j.size() - at - 16 - 4);
  };
  auto ann = [](TAnnotationType type, uint32_t v, uint32_t v2, uint8_t flags, uint8_t errors = 0) {
    return testsig::MakeAnnotation(1.5, 2, type, v, v2, flags, errors);
  };
  const std::string head = R"({"start_us": 1.5, "end_us": 2, "type": )";
  // Flags decide which fields appear or turn true: kAnnMiso adds miso from the second value, while
  // a missing kAnnAck still prints ack as false. Break, start, stop and repeat print no value at
  // all. 0xFFFFFFFF has to come out as 4294967295, so the value must stay unsigned on its way to
  // the text.
  const struct {
    const char* Text;
    TAnnotation A;
    const char* Rest;
  } rows[] = {
      {"uart:line=RI", ann(TAnnotationType::Byte, 200, 0, 0, kDecodeParity | kDecodeFraming),
       R"("byte", "value": 200, "errors": ["parity", "framing"]})"},
      {"uart:line=RI", ann(TAnnotationType::Break, 0, 0, 0), R"("break", "errors": []})"},
      {"uart:line=RI", ann(TAnnotationType::Error, 0, 0, 0, kDecodeGlitch), R"("error", "errors": ["glitch"]})"},
      {"i2c:scl=CTS,sda=DSR", ann(TAnnotationType::Start, 0, 0, 0), R"("start", "errors": []})"},
      {"i2c:scl=CTS,sda=DSR", ann(TAnnotationType::Restart, 0, 0, 0), R"("restart", "errors": []})"},
      {"i2c:scl=CTS,sda=DSR", ann(TAnnotationType::Stop, 0, 0, 0), R"("stop", "errors": []})"},
      {"i2c:scl=CTS,sda=DSR", ann(TAnnotationType::Address, 0x48, 0, kAnnRead),
       R"("address", "value": 72, "read": true, "ack": false, "errors": []})"},
      {"i2c:scl=CTS,sda=DSR", ann(TAnnotationType::Data, 7, 0, kAnnAck), R"("data", "value": 7, "ack": true, "errors": []})"},
      {"spi:clk=CTS,mosi=DSR", ann(TAnnotationType::Word, 0xFFFFFFFF, 0, 0), R"("word", "value": 4294967295, "errors": []})"},
      {"spi:clk=CTS,mosi=DSR,miso=RI", ann(TAnnotationType::Word, 1, 2, kAnnMiso),
       R"("word", "value": 1, "miso": 2, "errors": []})"},
      {"nec:line=RI", ann(TAnnotationType::Code, 0x1234, 7, kAnnExtended),
       R"("code", "address": 4660, "command": 7, "extended": true, "valid": false, "errors": []})"},
      {"nec:line=RI", ann(TAnnotationType::Repeat, 0, 0, 0), R"("repeat", "errors": []})"},
  };
  for (const auto& row : rows) EXPECT_EQ(one(row.Text, row.A), head + row.Rest);
  // Optional lines not given are null.
  TDecoderResult spi;
  // With no annotations the list is still printed, empty. cs is null while cs_active keeps its
  // default.
  spi.Config = ParseDecoder("spi:clk=CTS,mosi=DSR");
  EXPECT_EQ(DecodeJson({spi}), R"({"decoders": [{"decoder": "spi", "options": {"clk": "CTS", "mosi": "DSR", "miso": null, )"
                               R"("cs": null, "cs_active": "low", "mode": 0, "order": "msb", "bits": 8}, "annotations": []}]})");
}

TEST_F(CliDecodeTest, TableByDefault) {
  ASSERT_EQ(Cli({"decode", TwoBytes(), "--decoder", "uart:line=RI,baud=10000"}), kExitOk) << err;
  // The heading repeats the decoder in the syntax of --decoder with the defaults filled in. Times
  // are start and end in µs.
  EXPECT_EQ(out,
            "uart:line=RI,baud=10000,bits=8,parity=none,stop=1,idle=low\n"
            "  100 … 1100 мкс  byte  0x41 'A'\n"
            "  1200 … 2200 мкс  byte  0x42 'B'\n");
}

// A VCD of another tool: its signal chosen for RI by --lines.
TEST_F(CliDecodeTest, LinesChooseTheSignals) {
  // The edges are those of the letter A in TwoBytes, so the same 65 is expected. The third place
  // of --lines is RI.
  const std::string vcd = Write("tx.vcd",
                                "$timescale 1 us $end\n$scope module top $end\n$var wire 1 ! tx $end\n"
                                "$upscope $end\n$enddefinitions $end\n"
                                "#0 0!\n#100 1!\n#200 0!\n#300 1!\n#800 0!\n#900 1!\n#1000 0!\n#2500\n");
  ASSERT_EQ(Cli({"decode", vcd, "--lines", "-,-,tx,-", "--decoder", "uart:line=RI,baud=10000", "--json"}), kExitOk)
      << err;
  EXPECT_NE(out.find(R"("type": "byte", "value": 65)"), std::string::npos) << out;
  // Without a choice the arguments are well formed and it is the file that does not fit, hence the
  // failure code and not the usage one. The message still has to point to --lines.
  EXPECT_EQ(Cli({"decode", vcd, "--decoder", "uart:line=RI"}), kExitFailure);
  EXPECT_NE(err.find("--lines"), std::string::npos) << err;
}

TEST_F(CliDecodeTest, BadArgumentsExitWithTwoNamingThem) {
  const std::string trace = TwoBytes();
  // Named is a piece of text the message must contain: the option, the decoder or the key at
  // fault. A required key left out, such as sda, is named just like an unknown one, such as speed.
  const struct {
    std::vector<std::string> Args;
    const char* Named;
  } rows[] = {
      {{"decode", trace}, "--decoder"},
      {{"decode", "--decoder", "uart:line=RI"}, "трассы"},
      {{"decode", trace, "--decoder", "usb:line=RI"}, "usb"},
      {{"decode", trace, "--decoder", "uart:baud=9600"}, "line"},
      {{"decode", trace, "--decoder", "uart:line=RI,speed=1"}, "speed"},
      {{"decode", trace, "--decoder", "uart:line=RI,bits=12"}, "bits"},
      {{"decode", trace, "--decoder", "i2c:scl=CTS"}, "sda"},
      {{"decode", trace, "--decoder", "uart:line=RI", "--from", "-1"}, "--from"},
      {{"decode", trace, "--decoder", "uart:line=RI", "--from", "5", "--to", "4"}, "--from"},
      {{"decode", trace, "--decoder", "uart:line=RI", "--json=1"}, "--json"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(Cli(row.Args), kExitUsage) << row.Named;
    EXPECT_NE(err.find(row.Named), std::string::npos) << err;
    // Nothing may reach the normal output on a usage error, so a script reading JSON never gets
    // half a result.
    EXPECT_TRUE(out.empty());
  }
  // A file that cannot be found is a failure of the run, not of the arguments.
  EXPECT_EQ(Cli({"decode", Path("missing.csv"), "--decoder", "uart:line=RI"}), kExitFailure);
}

}  // namespace
}  // namespace kestrova::cli
