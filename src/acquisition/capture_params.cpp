/*
 * Turns what the user picks or types into numbers: a port item into a base address, typed text
 * into a signed 32-bit value and then a 16-bit address, and a trace's length into a track bar
 * limit. ParseAddress builds on ParseAddressText, and the functions share no state. Unusable input
 * comes back as an empty optional or false.
 */
#include "acquisition/capture_params.h"

#include <cstdio>
#include <limits>

#include "platform/numeric.h"

namespace kestrova {

std::optional<uint16_t> PortAddressForItem(int item_index) {
  static constexpr uint16_t kAddresses[4] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
  if (item_index < 0 || item_index > 3) return std::nullopt;
  return kAddresses[item_index];
}

std::string AdrText(uint16_t address) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(address));
  return buf;
}

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
}  // namespace

bool ParseAddressText(const std::string& text, int32_t& value) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  // The sign comes before the prefix: "-$10" parses, "$-10" does not.
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  bool hex = false;
  if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i == n) return false;  // empty, or a sign or prefix alone
  if (hex) {
    uint64_t v = 0;
    for (; i < n; ++i) {
      const int d = HexDigit(text[i]);
      if (d < 0) return false;
      v = v * 16 + static_cast<unsigned>(d);
      // Testing after each digit keeps v below 2^36, so the accumulator cannot overflow however
      // long the text is. Leading zeros cost nothing.
      if (v > 0xFFFFFFFFu) return false;  // more than eight significant digits
    }
    uint32_t u = static_cast<uint32_t>(v);
    // Unsigned negation wraps, so "-$1" becomes 0xFFFFFFFF and is stored as -1, just like
    // "$FFFFFFFF".
    if (negative) u = 0u - u;
    value = static_cast<int32_t>(u);
    return true;
  }
  int64_t v = 0;
  for (; i < n; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
    // Lets 2147483648 through because the sign is applied later: with a minus it is the lowest
    // int32_t, without one the check below refuses it.
    if (v > int64_t{1} << 31) return false;
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<int32_t>::max()) return false;
  value = static_cast<int32_t>(v);
  return true;
}

std::optional<uint16_t> ParseAddress(const std::string& text) {
  int32_t v;
  if (!ParseAddressText(text, v)) return std::nullopt;
  // Higher bits are dropped without an error: "$103F8" gives 0x03F8 and "-1" gives 0xFFFF.
  return static_cast<uint16_t>(static_cast<uint32_t>(v) & 0xFFFFu);
}

int32_t TrackBarMaxFor(double total_time_us) {
  const Extended t = total_time_us;
  // Tested before rounding, so the narrowing cast below only gets values that fit.
  if (t >= static_cast<Extended>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  const int64_t r = RoundHalfEven(t);
  return r < 1 ? 1 : static_cast<int32_t>(r);
}

}  // namespace kestrova
