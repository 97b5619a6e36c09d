#pragma once
// What the decoders share among themselves: the decoders proper, over the
// lines they read, and small text helpers.
#include <string>
#include <vector>

#include "acquisition/decoders/decoder.h"
#include "acquisition/decoders/line_edges.h"

namespace kestrova::decode {

// The shortest decimal text that reads back to v.
std::string NumberText(double v);
// The index of "CTS", "DSR", "RI" or "DCD" in the edge index; -1 for
// anything else.
int LineIndex(const std::string& name);

struct TUartOptions {
  double Baud = 9600;
  int Bits = 8;
  enum { None, Even, Odd } Parity = None;
  double StopBits = 1;
  bool IdleHigh = false;
};
// The standard rate nearest (by ratio) to one bit per shortest pulse; 0 on
// a line without a whole pulse.
double AutoBaud(const TLineEdges& line);
void DecodeUart(const TLineEdges& line, const TUartOptions& o, std::vector<TAnnotation>& out);

void DecodeI2c(const TLineEdges& scl, const TLineEdges& sda, bool idle_low, std::vector<TAnnotation>& out);

struct TSpiOptions {
  const TLineEdges* Miso = nullptr;
  const TLineEdges* Cs = nullptr;
  bool CsActiveHigh = false;
  int Mode = 0;
  bool LsbFirst = false;
  int Bits = 8;
};
void DecodeSpi(const TLineEdges& clk, const TLineEdges& mosi, const TSpiOptions& o, std::vector<TAnnotation>& out);

void DecodeNec(const TLineEdges& line, bool idle_high, std::vector<TAnnotation>& out);

}  // namespace kestrova::decode
