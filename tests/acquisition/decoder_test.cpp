/*
 * Draws serial bus traffic with known content as level changes in a TSignal, decodes the resulting
 * trace and compares the annotations with what was sent. The I2C and NEC writers keep a running
 * time T that each call moves on, so calls must follow bus order and the trace is built last, with
 * its end taken from the final time. Most results are turned into short strings first, so one list
 * comparison covers type, value, flags, errors and order. Decoders are chosen by option text,
 * which ties these tests to the parser checked first.
 */
#include "acquisition/decoders/decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decoder_signals.h"

namespace kestrova {
namespace {

using testsig::TSignal;

// Options a test leaves out take the parser's defaults, so "nec:line=RI" is decoded with idle low.
TDecoderResult DecodeText(const std::string& text, const TTrace& tr) { return Decode(ParseDecoder(text), tr); }

// ---- options ----

TEST(DecoderConfig, DefaultsFilledInAndTextReadsBack) {
  // Full is the normal form: names in any case are accepted, options come out in the decoder's own
  // order whatever order was given, and defaults are written out. SPI's miso and cs have no
  // default and are left out when not given, while cs_active still appears.
  const struct {
    const char* Given;
    const char* Full;
  } rows[] = {
      {"uart:line=RI", "uart:line=RI,baud=auto,bits=8,parity=none,stop=1,idle=low"},
      {"UART:Line=dcd,BAUD=9600,parity=Even,stop=1.5", "uart:line=DCD,baud=9600,bits=8,parity=even,stop=1.5,idle=low"},
      {"uart:line=CTS,baud=31250.5", "uart:line=CTS,baud=31250.5,bits=8,parity=none,stop=1,idle=low"},
      {"i2c:sda=DSR,scl=CTS", "i2c:scl=CTS,sda=DSR,idle=high"},
      {"spi:clk=CTS,mosi=DSR,bits=12,mode=3", "spi:clk=CTS,mosi=DSR,cs_active=low,mode=3,order=msb,bits=12"},
      {"spi:clk=CTS,mosi=DSR,miso=RI,cs=DCD,cs_active=high,order=lsb",
       "spi:clk=CTS,mosi=DSR,miso=RI,cs=DCD,cs_active=high,mode=0,order=lsb,bits=8"},
      {"nec:line=RI,idle=high", "nec:line=RI,idle=high"},
  };
  for (const auto& row : rows) {
    const TDecoderConfig c = ParseDecoder(row.Given);
    EXPECT_EQ(c.Text(), row.Full) << row.Given;
    // The normal form has to be a fixed point: parsing it again must give the same text.
    EXPECT_EQ(ParseDecoder(c.Text()).Text(), row.Full);
  }
  const TDecoderConfig spi = ParseDecoder("spi:clk=CTS,mosi=DSR");
  EXPECT_EQ(spi.Get("miso"), "");
  // Unset options keep their place in Options though Text() leaves them out. The order is clk,
  // mosi, miso, cs, cs_active, mode, order, bits, so mode is at 5 even without miso and cs.
  EXPECT_TRUE(spi.Options[5].Number);   // mode
  EXPECT_FALSE(spi.Options[6].Number);  // order
  // The same option can be numeric or not depending on its value: baud counts as a number only
  // when one is given.
  EXPECT_FALSE(ParseDecoder("uart:line=RI").Options[1].Number);  // baud=auto
}

TEST(DecoderConfig, ErrorsNameWhatIsWrong) {
  // Named is a piece the message must contain: the option's name when it is missing, repeated or
  // out of range, or else the offending text. A trailing comma makes an empty item, which is
  // quoted as «».
  const struct {
    const char* Given;
    const char* Named;
  } rows[] = {
      {"can:line=RI", "can"},
      {"uart", "line"},
      {"uart:baud=9600", "line"},
      {"uart:line=RI,speed=9600", "speed"},
      {"uart:line=RTS", "RTS"},
      {"uart:line=RI,baud=fast", "fast"},
      {"uart:line=RI,baud=0", "baud"},
      {"uart:line=RI,baud=-9600", "-9600"},
      {"uart:line=RI,bits=10", "bits"},
      {"uart:line=RI,bits=4", "bits"},
      {"uart:line=RI,stop=3", "stop"},
      {"uart:line=RI,parity=mark", "mark"},
      {"uart:line=RI,line=CTS", "line"},
      {"uart:line=RI,", "«»"},
      {"uart:line", "line"},
      {"i2c:scl=CTS", "sda"},
      {"i2c:scl=CTS,sda=CTS", "CTS"},
      {"spi:clk=CTS,mosi=DSR,mode=4", "mode"},
      {"spi:clk=CTS,mosi=DSR,bits=33", "bits"},
      {"spi:clk=CTS,mosi=DSR,cs=CTS", "cs"},
      {"nec:line=RI,idle=middle", "middle"},
  };
  for (const auto& row : rows) {
    // Only EDecoderError is caught here; another exception type leaves the test body and gtest
    // reports it as a failure.
    try {
      ParseDecoder(row.Given);
      ADD_FAILURE() << row.Given << " was accepted";
    } catch (const EDecoderError& e) {
      EXPECT_NE(std::string(e.what()).find(row.Named), std::string::npos) << row.Given << ": " << e.what();
    }
  }
}

// ---- I2C ----

// Writes I2C at the logical levels (high the bus's idle) with a half clock
// period `half`; SDA changes in the middle of SCL's low half.
struct TI2cWriter {
  // Held by reference, so the signal must outlive the writer. Its first levels must be the bus's
  // idle levels, because Set ignores a change to the level a line already has and the first start
  // edge would be lost.
  TSignal& S;
  bool IdleLow;
  double Half;
  // Time of the next step in µs. Bit, Restart and Stop expect SCL to have just fallen at T; Start
  // expects both lines high.
  double T = 100;
  bool Glitches = false;

  // With IdleLow the physical level is the inverse of the logical one: logical high is drawn as 0.
  void Scl(bool v, double t) { S.Set(kLineCTS, v != IdleLow, t, Half); }
  void Sda(bool v, double t) { S.Set(kLineDSR, v != IdleLow, t, Half); }
  // SDA falling while SCL is high is the start condition. T ends on SCL's fall, where Bit takes
  // over.
  void Start() {
    Sda(false, T);
    Scl(false, T + Half);
    T += Half;
  }
  // With Half = 25 and T = 125, SDA changes at 137.5, SCL is high from 150 to 175, and T becomes
  // 175. The optional pulse runs from 143.75 to 146.25, after SDA has settled and before SCL
  // rises.
  void Bit(bool b) {
    Sda(b, T + Half / 2);
    // A short pulse on SDA while SCL is low reads as nothing.
    if (Glitches) S.Glitch(kLineDSR, T + 0.75 * Half, 0.1 * Half);
    Scl(true, T + Half);
    Scl(false, T + 2 * Half);
    T += 2 * Half;
  }
  void Byte(uint32_t v, bool ack) {
    for (int i = 7; i >= 0; --i) Bit((v >> i) & 1);
    // The ninth clock carries the acknowledge, which is SDA low, hence the inversion.
    Bit(!ack);
  }
  void Restart() {
    // SDA must go high while SCL is still low, or the rise would read as a stop. T then moves to
    // the middle of SCL's high half, where Start can pull SDA down.
    Sda(true, T + Half / 2);
    Scl(true, T + Half);
    T += 1.5 * Half;
    Start();
  }
  void Stop() {
    // SDA is first brought low under a low SCL so that it can rise while SCL is high, which is the
    // stop condition. The bus then rests for two half periods before T.
    Sda(false, T + Half / 2);
    Scl(true, T + Half);
    Sda(true, T + 2 * Half);
    T += 4 * Half;
  }
};

std::string Describe(const TAnnotation& a) {
  std::string s = AnnotationTypeName(a.Type);
  if (a.Type == TAnnotationType::Address || a.Type == TAnnotationType::Data) {
    s += " " + std::to_string(a.Value);
    if (a.Type == TAnnotationType::Address) s += (a.Flags & kAnnRead) ? " r" : " w";
    s += (a.Flags & kAnnAck) ? " ack" : " nack";
  }
  // Errors is a set of bits, so one annotation can add several names.
  for (const char* e : DecodeErrorNames(a.Errors)) s += std::string(" !") + e;
  return s;
}

std::vector<std::string> Describe(const TDecoderResult& r) {
  std::vector<std::string> v;
  for (const auto& a : r.Annotations) v.push_back(Describe(a));
  return v;
}

struct TI2cCase {
  double Half;
  bool IdleLow;
  double Jitter;
  bool Glitches;
};

TEST(I2cDecoder, TransactionsOfRandomBytes) {
  // Half periods of 10, 25 and 500 µs give clocks of 50, 20 and 1 kHz. Jitter is a fraction of the
  // half period.
  const TI2cCase rows[] = {{25, false, 0, false}, {25, false, 0.03, true}, {500, true, 0.03, false}, {10, true, 0, true}};
  for (const auto& c : rows) {
    const auto data = testsig::RandomValues(40, 8, 3);
    TSignal s(c.IdleLow ? 0 : kLineCTS | kLineDSR);
    s.SetJitter(c.Jitter);
    TI2cWriter w{s, c.IdleLow, c.Half};
    w.Glitches = c.Glitches;
    std::vector<std::string> expected;
    // A write of 20 bytes to 0x48, a restart, a read of 20 bytes ending
    // in a NACK, a stop.
    w.Start();
    // The address takes the upper seven bits and the lowest bit is the direction, 0 for a write:
    // 0x48 is sent as 0x90 and reported as 72.
    w.Byte(0x48 << 1, true);
    expected = {"start", "address 72 w ack"};
    for (size_t i = 0; i < 20; ++i) {
      w.Byte(data[i], true);
      expected.push_back("data " + std::to_string(data[i]) + " ack");
    }
    w.Restart();
    w.Byte(0x48 << 1 | 1, true);
    expected.push_back("restart");
    expected.push_back("address 72 r ack");
    for (size_t i = 20; i < 40; ++i) {
      // The reader refuses the last byte to end the transfer, so byte 39 is the only data byte
      // with a NACK.
      w.Byte(data[i], i + 1 < 40);
      expected.push_back("data " + std::to_string(data[i]) + (i + 1 < 40 ? " ack" : " nack"));
    }
    w.Stop();
    expected.push_back("stop");
    // An address nobody acknowledges.
    w.Start();
    w.Byte(0x11 << 1, false);
    w.Stop();
    for (const char* e : {"start", "address 17 w nack", "stop"}) expected.push_back(e);
    const TDecoderResult r = DecodeText(std::string("i2c:scl=CTS,sda=DSR,idle=") + (c.IdleLow ? "low" : "high"),
                                        s.Build(w.T + 100));
    const auto got = Describe(r);
    EXPECT_EQ(got.size(), expected.size());
    // Comparing only the common length keeps the indexing in range when the counts differ, and
    // still shows the first entry that went wrong.
    for (size_t i = 0; i < std::min(got.size(), expected.size()); ++i)
      ASSERT_EQ(got[i], expected[i]) << c.Half << " " << c.Jitter << " at " << i;
  }
}

TEST(I2cDecoder, ByteCutShortByAStopOrTheTraceEnd) {
  TSignal s(kLineCTS | kLineDSR);
  TI2cWriter w{s, false, 50};
  w.Start();
  w.Byte(0x50 << 1, true);
  // Three bits of a data byte, then a stop: the error must come before the stop in the list.
  for (int i = 0; i < 3; ++i) w.Bit(1);
  w.Stop();
  w.Start();
  w.Byte(0x50 << 1, true);
  w.Bit(0);
  // Ends the trace 10 µs after SCL's last fall, with one bit of the second data byte sent and no
  // stop.
  const double end = w.T + 10;
  const TDecoderResult r = DecodeText("i2c:scl=CTS,sda=DSR", s.Build(end));
  const std::vector<std::string> expected = {"start", "address 80 w ack", "error !incomplete", "stop",
                                             "start", "address 80 w ack", "error !incomplete"};
  EXPECT_EQ(Describe(r), expected);
  EXPECT_DOUBLE_EQ(r.Annotations.back().EndUs, end);
}

// ---- SPI ----

struct TSpiCase {
  // Bit 1 is the clock's idle level, bit 0 selects sampling on the second clock edge instead of
  // the first.
  int Mode;
  bool Lsb;
  int Bits;
  bool Cs;
  double Jitter;
  bool Glitches;
};

// Words sent on MOSI and MISO at once, in groups of three framed by the chip
// select when there is one.
TEST(SpiDecoder, WordsInEveryModeOrderAndWidth) {
  // The widths include both extremes, 1 and 32 bits; at width 1 each clock is a whole word.
  const TSpiCase rows[] = {
      {0, false, 8, true, 0, false},   {1, false, 8, true, 0.03, true}, {2, true, 8, false, 0.03, false},
      {3, false, 16, true, 0.03, true}, {0, true, 1, true, 0, false},   {1, false, 32, false, 0, true},
      {3, true, 5, false, 0.03, false},
  };
  for (const auto& c : rows) {
    const double half = 25;
    const bool cpol = c.Mode >= 2, cpha = c.Mode & 1;
    // Different seeds make the two lines carry different words, so swapped lines would show.
    const auto mosi = testsig::RandomValues(30, c.Bits, 21), miso = testsig::RandomValues(30, c.Bits, 22);
    TSignal s(cpol ? kLineCTS : 0);
    s.SetJitter(c.Jitter);
    double t = 100;
    for (size_t w = 0; w < mosi.size(); ++w) {
      if (c.Cs && w % 3 == 0) {
        s.Set(kLineDCD, true, t);  // active low: the line's idle level is high
        t += half;
      }
      for (int i = 0; i < c.Bits; ++i) {
        // Bit number sent at step i: with 5 bits and MSB first, step 0 sends bit 4.
        const int b = c.Lsb ? i : c.Bits - 1 - i;
        const bool mo = (mosi[w] >> b) & 1, mi = (miso[w] >> b) & 1;
        // Both phases sample at t + half. With cpha the first clock edge is at t, so data changes
        // shortly after it; without cpha data is set at t and the first edge does the sampling.
        const double data_at = cpha ? t + half / 4 : t;
        s.Set(kLineDSR, mo, data_at, half);
        s.Set(kLineRI, mi, data_at, half);
        if (c.Glitches) s.Glitch(kLineDSR, t + 1.5 * half, 0.1 * half);  // away from the sampling edge
        s.Set(kLineCTS, !cpol, t + (cpha ? 0 : half), half);
        s.Set(kLineCTS, cpol, t + (cpha ? half : 2 * half), half);
        t += 2 * half;
      }
      if (c.Cs && w % 3 == 2) {
        // t is the end of the group's last clock. The select ends half a period later and stays
        // inactive for two more before the next group.
        s.Set(kLineDCD, false, t + half);
        t += 3 * half;
      }
    }
    // Inverted: the chip select rests high.
    TTrace tr = s.Build(t + 100);
    // The select was drawn active high, so its bit is flipped in each record but the closing one,
    // which holds no levels.
    if (c.Cs)
      for (size_t i = 0; i + 1 < tr.size(); ++i) tr[i].State = double(uint8_t(tr[i].State) ^ kLineDCD);
    std::string text = "spi:clk=CTS,mosi=DSR,miso=RI,mode=" + std::to_string(c.Mode) + ",bits=" +
                       std::to_string(c.Bits) + (c.Lsb ? ",order=lsb" : "") + (c.Cs ? ",cs=DCD" : "");
    const TDecoderResult r = DecodeText(text, tr);
    // Stops here on a wrong count, since the loop below indexes the annotations by word.
    ASSERT_EQ(r.Annotations.size(), mosi.size()) << text;
    for (size_t w = 0; w < mosi.size(); ++w) {
      const TAnnotation& a = r.Annotations[w];
      EXPECT_EQ(a.Type, TAnnotationType::Word);
      // Words are right-aligned with their bits back in place in either order, so they equal the
      // values sent.
      EXPECT_EQ(a.Value, mosi[w]) << text << " word " << w;
      EXPECT_EQ(a.Value2, miso[w]) << text << " word " << w;
      EXPECT_EQ(a.Flags, kAnnMiso);
    }
  }
}

// A chip select that goes inactive part-way through a word cuts it short;
// the next activation starts a new word from its first bit.
TEST(SpiDecoder, ChipSelectRestartsWords) {
  TSignal s(kLineDCD);
  const double half = 10;
  double t = 50;
  // Mode 0, MSB first: data is set at t and the clock rises half a period later. Each bit moves
  // the shared t on by 20 µs.
  auto word = [&](uint32_t v, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      s.Set(kLineDSR, (v >> i) & 1, t);
      s.Set(kLineCTS, true, t + half);
      s.Set(kLineCTS, false, t + 2 * half);
      t += 2 * half;
    }
  };
  s.Set(kLineDCD, false, t);
  t += half;
  word(0xA5, 8);
  word(0x3, 3);  // three bits, then the select ends
  // With the clock resting low: t is 280 after the three bits, so the select ends at 290, which
  // must also be the end of the error.
  const double cut = t + half;
  s.Set(kLineDCD, true, cut);
  t += 4 * half;
  s.Set(kLineDCD, false, t);
  t += half;
  word(0x5A, 8);
  word(0x1, 2);  // the trace ends with the select active
  const TDecoderResult r = DecodeText("spi:clk=CTS,mosi=DSR,cs=DCD", s.Build(t + 5));
  const std::vector<std::string> expected = {"word", "error !incomplete", "word", "error !incomplete"};
  EXPECT_EQ(Describe(r), expected);
  ASSERT_EQ(r.Annotations.size(), 4u);
  EXPECT_EQ(r.Annotations[0].Value, 0xA5u);
  EXPECT_EQ(r.Annotations[0].Flags, 0);  // no MISO line
  EXPECT_DOUBLE_EQ(r.Annotations[1].EndUs, cut);
  EXPECT_EQ(r.Annotations[2].Value, 0x5Au);
  // Without the select the words run on from the first clock edge.
  const TDecoderResult free_running = DecodeText("spi:clk=CTS,mosi=DSR,bits=4", s.Build(t + 5));
  ASSERT_GE(free_running.Annotations.size(), 2u);
  // The first eight clocks carry 0xA5, which four-bit words split into 0xA and 0x5.
  EXPECT_EQ(free_running.Annotations[0].Value, 0xAu);
  EXPECT_EQ(free_running.Annotations[1].Value, 0x5u);
}

// ---- NEC ----

struct TNecWriter {
  TSignal& S;
  bool IdleHigh;
  double Stretch = 1;  // every length times this
  double T = 1000;

  // Drives the line away from idle for the given length and back, leaving T at the end of the
  // burst. Jitter is relative to 562.5 µs whatever the burst's length.
  void Burst(double us) {
    S.Set(kLineRI, !IdleHigh, T, 562.5);
    T += us * Stretch;
    S.Set(kLineRI, IdleHigh, T, 562.5);
  }
  // The line is already at idle after a burst, so only time passes.
  void Space(double us) { T += us * Stretch; }
  void Frame(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
    Burst(9000);
    Space(4500);
    // b0 goes out first, each byte from its lowest bit. b3 is widened before the shift because a
    // set top bit would not fit a signed int.
    const uint32_t bits = b0 | b1 << 8 | b2 << 16 | uint32_t(b3) << 24;
    for (int i = 0; i < 32; ++i) {
      Burst(562.5);
      // The space carries the value: a 0 takes 1125 µs with its burst, a 1 takes 2250.
      Space((bits >> i) & 1 ? 1687.5 : 562.5);
    }
    // Closes the last bit's space, whose length could not be measured otherwise.
    Burst(562.5);
    Space(40000);
  }
  // Told from a frame by the space after the long burst, 2250 instead of 4500 µs, and by having no
  // bits.
  void Repeat() {
    Burst(9000);
    Space(2250);
    Burst(562.5);
    Space(96000);
  }
};

// Shows a code as address/command; other annotations use the common form.
std::string DescribeNec(const TAnnotation& a) {
  if (a.Type != TAnnotationType::Code) return Describe(a);
  return "code " + std::to_string(a.Value) + "/" + std::to_string(a.Value2) + ((a.Flags & kAnnExtended) ? " ext" : "") +
         ((a.Flags & kAnnValid) ? " valid" : "");
}

TEST(NecDecoder, CodesAndRepeats) {
  const struct {
    bool IdleHigh;
    double Stretch;
    double Jitter;
    bool Glitches;
  } rows[] = {{false, 1, 0, false}, {false, 1.15, 0.03, true}, {true, 0.85, 0.03, false}, {true, 1, 0, true}};
  for (const auto& c : rows) {
    TSignal s(c.IdleHigh ? kLineRI : 0);
    s.SetJitter(c.Jitter);
    TNecWriter w{s, c.IdleHigh, c.Stretch};
    std::vector<std::string> expected;
    const auto bytes = testsig::RandomValues(20, 8, 9);
    for (size_t i = 0; i < bytes.size(); i += 2) {
      // Address and command are each followed by their complement, which makes the code valid and
      // not extended.
      w.Frame(uint8_t(bytes[i]), uint8_t(~bytes[i]), uint8_t(bytes[i + 1]), uint8_t(~bytes[i + 1]));
      expected.push_back("code " + std::to_string(bytes[i]) + "/" + std::to_string(bytes[i + 1]) + " valid");
      if (c.Glitches) {
        // Falls inside the long space that ends the frame, so the stray 50 µs pulse gives one
        // error of its own and leaves the code intact.
        s.Glitch(kLineRI, w.T - 20000, 50);
        expected.push_back("error !timing");
      }
    }
    w.Repeat();
    w.Repeat();
    expected.push_back("repeat");
    expected.push_back("repeat");
    // An extended address, and a command whose check byte is wrong.
    w.Frame(0x34, 0x12, 0x07, 0xF8);
    // 0x12 is not the complement of 0x34, so the two bytes form one 16-bit address, the first byte
    // low.
    expected.push_back("code " + std::to_string(0x1234) + "/7 ext valid");
    w.Frame(0x01, 0xFE, 0x07, 0x00);
    // Still reported as a code, only without the valid flag: the complement of 0x07 is 0xF8, not
    // 0x00.
    expected.push_back("code 1/7");
    std::vector<std::string> got;
    const TDecoderResult r =
        DecodeText(std::string("nec:line=RI,idle=") + (c.IdleHigh ? "high" : "low"), s.Build(w.T + 100));
    for (const auto& a : r.Annotations) got.push_back(DescribeNec(a));
    EXPECT_EQ(got, expected) << c.Stretch;
  }
}

// Lengths beyond 25 % are errors and the decoder finds the next frame; a
// frame cut short by the end of the trace is reported as incomplete.
TEST(NecDecoder, BadTimingAndIncompleteFrame) {
  TSignal s;
  TNecWriter w{s, false};
  // 30 % too long, so the opening burst lasts 11700 µs. The whole frame must give a single error.
  w.Stretch = 1.3;
  w.Frame(1, 0xFE, 2, 0xFD);
  w.Stretch = 1;
  w.Frame(1, 0xFE, 2, 0xFD);
  const double cut_from = w.T;
  w.Frame(1, 0xFE, 2, 0xFD);
  // The opening plus 11250 µs, which is nine bits here: the first is a 1 and takes 2250, the other
  // eight are zeros. The writer draws the full frame and Build drops what lies beyond the end.
  const double end = cut_from + 9000 + 4500 + 10 * 1125;
  const TDecoderResult r = DecodeText("nec:line=RI", s.Build(end));
  std::vector<std::string> got;
  for (const auto& a : r.Annotations) got.push_back(DescribeNec(a));
  const std::vector<std::string> expected = {"error !timing", "code 1/2 valid", "error !incomplete"};
  EXPECT_EQ(got, expected);
  EXPECT_DOUBLE_EQ(r.Annotations.back().StartUs, cut_from);
  EXPECT_DOUBLE_EQ(r.Annotations.back().EndUs, end);
}

// ---- every decoder ----

// Starts in order, Reach the running latest end, and the range of a view
// found from them.
TEST(Decoders, AnnotationsInAViewByBinarySearch) {
  const testsig::TUartFormat f;
  const double bit = 1e6 / f.Baud;
  TSignal s;
  double t = 100;
  // A byte is ten bit times and the gap two, so bytes start 1250 µs apart from 100 on.
  for (uint32_t v = 0; v < 50; ++v) {
    t = testsig::UartFrame(s, kLineRI, f, v, t);
    s.Glitch(kLineRI, t - bit / 3, bit / 10);  // within the stop bit: ends before the byte does
    t += 2 * bit;
  }
  const TDecoderResult r = DecodeText("uart:line=RI,baud=9600", s.Build(t));
  // One annotation for each byte and one for each glitch.
  ASSERT_EQ(r.Annotations.size(), 100u);
  for (size_t i = 1; i < r.Annotations.size(); ++i) {
    EXPECT_LE(r.Annotations[i - 1].StartUs, r.Annotations[i].StartUs);
    // Ends alone are not in order, as a glitch ends before its byte; the running latest end is,
    // which is what a binary search needs.
    EXPECT_LE(r.Reach[i - 1], r.Reach[i]);
  }
  EXPECT_LT(r.Annotations[1].EndUs, r.Annotations[0].EndUs);  // the glitch
  for (double from : {0.0, 150.0, 1000.0, 1245.0, 30000.0}) {
    const double to = from + 3000;
    const TAnnotationRange range = AnnotationsIn(r, from, to);
    // The range must hold each annotation that touches the view. It may also hold ones that ended
    // before it: from 1130, byte 0 is still running until 1141.7 though its glitch ended near
    // 1117. One that starts after the view must be outside.
    for (size_t i = 0; i < r.Annotations.size(); ++i) {
      const bool inside = r.Annotations[i].EndUs >= from && r.Annotations[i].StartUs <= to;
      if (inside) EXPECT_TRUE(i >= range.First && i < range.Last) << from << " " << i;
      else EXPECT_TRUE(i < range.First || i >= range.Last || r.Annotations[i].EndUs < from) << from << " " << i;
    }
  }
  // Past the last annotation the range must be empty.
  const TAnnotationRange none = AnnotationsIn(r, t + 1, t + 2);
  EXPECT_EQ(none.First, none.Last);
}

// Empty and one-record traces decode to nothing, whatever the decoder.
TEST(Decoders, EmptyTraces) {
  TTrace one;
  one.Append({0, 0});
  for (const char* text : {"uart:line=RI,baud=9600", "i2c:scl=CTS,sda=DSR", "spi:clk=CTS,mosi=DSR,cs=DCD", "nec:line=RI"}) {
    EXPECT_TRUE(DecodeText(text, TTrace()).Annotations.empty()) << text;
    EXPECT_TRUE(DecodeText(text, one).Annotations.empty()) << text;
  }
}

}  // namespace
}  // namespace kestrova
