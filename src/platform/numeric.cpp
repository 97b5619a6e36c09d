/*
 * Turns real numbers into text and back, rounds and divides them with exceptions for results that
 * cannot be given, and supplies a millisecond tick. Both text directions use the C library's '.'
 * form internally: FloatToStr puts the separator in while it rebuilds the digits, and
 * TryStrToFloat swaps it for '.' before strtold sees the text. The separator is one plain global
 * without locking, so set it before other threads format or parse.
 */
#include "numeric.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <langinfo.h>

namespace kestrova {

namespace {
char g_decimal_separator = '.';
}

void ThrowInvalidOp() { throw EInvalidOp(); }

// NaN compares false with both bounds, so it needs its own test. 2.5 gives 3 and -2.5 gives -3.
int64_t RoundHalfAway(Extended x) {
  if (std::isnan(x) || x >= 9223372036854775808.0L || x < -9223372036854775808.0L) throw EInvalidOp();
  return static_cast<int64_t>(std::round(x));
}

char DecimalSeparator() { return g_decimal_separator; }
void SetDecimalSeparator(char sep) { g_decimal_separator = sep; }

void InitDecimalSeparatorFromLocale() {
  // Ask the user's locale without switching the C library's own numeric
  // locale, so printf and strtod keep the '.' that our code expects.
  locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (!loc) return;
  const char* radix = nl_langinfo_l(RADIXCHAR, loc);
  // A separator longer than one byte does not fit the char, so the previous one stays. The text
  // belongs to loc, hence the copy before freelocale.
  if (radix && radix[0] && !radix[1]) g_decimal_separator = radix[0];
  freelocale(loc);
}

std::string FloatToStr(Extended x) {
  if (std::isnan(x)) return "NAN";
  if (std::isinf(x)) return x > 0 ? "INF" : "-INF";
  if (x == 0) return "0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14Le", x);  // 15 significant digits, rounded once
  // buf: [-]d.ddddddddddddddde[+-]xx
  const char* p = buf;
  std::string sign;
  if (*p == '-') { sign = "-"; ++p; }
  std::string digits;
  digits += *p++;
  if (*p == '.') ++p;
  while (*p >= '0' && *p <= '9') digits += *p++;
  int exp10 = 0;
  if (*p == 'e' || *p == 'E') exp10 = std::atoi(p + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  const char sep = g_decimal_separator;
  std::string out = sign;
  // The exponent is taken after rounding to 15 digits, so 999999999999999.9 has already become
  // 1.00000000000000e+15 here and prints as "1E15".
  if (exp10 >= 15 || exp10 < -5) {
    out += digits[0];
    if (digits.size() > 1) { out += sep; out.append(digits, 1, std::string::npos); }
    out += 'E';
    out += std::to_string(exp10);
    return out;
  }
  if (exp10 < 0) {
    out += '0';
    out += sep;
    // 0.00012 has digits "12" and exponent -4, so three zeros go between the separator and the
    // digits.
    out.append(static_cast<size_t>(-exp10 - 1), '0');
    out += digits;
    return out;
  }
  // 1200 has digits "12" and exponent 3: four integer digits, so two zeros are appended. 12.5 has
  // "125" and exponent 1, so the separator goes after two digits.
  const size_t int_digits = static_cast<size_t>(exp10) + 1;
  if (digits.size() <= int_digits) {
    out += digits;
    out.append(int_digits - digits.size(), '0');
  } else {
    out.append(digits, 0, int_digits);
    out += sep;
    out.append(digits, int_digits, std::string::npos);
  }
  return out;
}

// The grammar is checked by hand because strtold would also take "inf", "nan" and hexadecimal.
// ".5" and "5." pass, a lone sign or separator does not, and `out` is left alone on failure.
bool TryStrToFloat(const std::string& text, Extended& out) {
  // Blanks around the number are allowed, as the conversion of the form
  // library allows them; anything else must be part of the number.
  size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  if (b == e) return false;
  std::string s;
  s.reserve(e - b);
  const char sep = g_decimal_separator;
  size_t i = b;
  if (text[i] == '+' || text[i] == '-') s += text[i++];
  bool any_digit = false;
  while (i < e && text[i] >= '0' && text[i] <= '9') { s += text[i++]; any_digit = true; }
  if (i < e && text[i] == sep) {
    s += '.';
    ++i;
    while (i < e && text[i] >= '0' && text[i] <= '9') { s += text[i++]; any_digit = true; }
  }
  if (!any_digit) return false;
  if (i < e && (text[i] == 'e' || text[i] == 'E')) {
    s += 'e';
    ++i;
    if (i < e && (text[i] == '+' || text[i] == '-')) s += text[i++];
    bool exp_digit = false;
    while (i < e && text[i] >= '0' && text[i] <= '9') { s += text[i++]; exp_digit = true; }
    if (!exp_digit) return false;
  }
  if (i != e) return false;
  errno = 0;
  char* end = nullptr;
  // strtold follows the C locale, which the program leaves at "C".
  Extended v = std::strtold(s.c_str(), &end);
  if (end != s.c_str() + s.size()) return false;
  // ERANGE also reports underflow; that tiny or zero result is accepted, and just overflow is
  // refused.
  if (errno == ERANGE && std::isinf(v)) return false;
  out = v;
  return true;
}

uint32_t GetTickCount() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

Extended CheckedDivide(Extended a, Extended b) {
  if (b == 0) {
    if (a == 0 || std::isnan(a)) throw EInvalidOp();
    throw EZeroDivide();
  }
  Extended r = a / b;
  // An infinite quotient from a finite dividend is an overflow; an infinite dividend may pass its
  // infinity on.
  if (std::isinf(r) && !std::isinf(a)) throw EOverflow();
  return r;
}

}  // namespace kestrova
