#include "display/time_text.h"

#include <cmath>

#include "platform/i18n.h"

namespace kestrova {

float DisplayScale(Extended num, Extended div) {
  const Extended q = CheckedDivide(num, div);
  const float s = static_cast<float>(q);
  if (std::isinf(s) && !std::isinf(q)) throw EOverflow();
  return s;
}

int32_t MouseColumnToTime(int64_t x, Extended num, Extended div) {
  const float s = DisplayScale(num, div);
  const int64_t t = RoundHalfEven(CheckedDivide(Extended(x), Extended(s)));
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(t)));
}

std::string TimeText(int64_t us, bool mcs) {
  // Below 10^15 the general format of us and of us / 1000 is the exact
  // decimal (at most 15 digits), so it is written directly: the grid writes
  // thousands of captions per redraw and the float formatter is slow.
  constexpr int64_t kDirect = 1000000000000000;
  std::string out;
  if (us > -kDirect && us < kDirect) {
    if (us < 0) out += '-';
    const uint64_t a = us < 0 ? uint64_t(-us) : uint64_t(us);
    if (mcs) {
      out += std::to_string(a);
    } else {
      out += std::to_string(a / 1000);
      unsigned frac = unsigned(a % 1000);
      if (frac) {
        out += DecimalSeparator();
        char d[3] = {char('0' + frac / 100), char('0' + frac / 10 % 10), char('0' + frac % 10)};
        int len = 3;
        while (d[len - 1] == '0') --len;
        out.append(d, size_t(len));
      }
    }
  } else {
    out = mcs ? FloatToStr(Extended(us)) : FloatToStr(Extended(us) / 1000);
  }
  out += mcs ? Tr(" мкс") : Tr(" мс");
  return out;
}

}  // namespace kestrova
