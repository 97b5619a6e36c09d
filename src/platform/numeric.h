#pragma once
// Number handling shared by every area: the program rounds every real-to-integer
// conversion half-to-even and does its real arithmetic in extended precision.
#include <cmath>
#include <cstdint>
#include <string>

namespace kestrova {

// x86-64 long double carries the 64-bit significand the arithmetic relies on.
using Extended = long double;
static_assert(sizeof(Extended) >= 10, "extended precision needs an 80-bit long double");

// Nearest integer, exact halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
// Throws EInvalidOp for NaN and values outside the 64-bit range.
// Inline: the renderer rounds every record's time on each redraw.
[[noreturn]] void ThrowInvalidOp();
inline int64_t RoundHalfEven(Extended x) {
  if (!(x < 9223372036854775808.0L && x >= -9223372036854775808.0L)) ThrowInvalidOp();
  return std::llrint(x);  // the default rounding mode is half-to-even
}

// Nearest integer, halves away from zero; used where a field shows a value.
int64_t RoundHalfAway(Extended x);

// The decimal separator of the general float format. Starts as the user's
// locale says (InitDecimalSeparatorFromLocale) and can be set for tests.
char DecimalSeparator();
void SetDecimalSeparator(char sep);
void InitDecimalSeparatorFromLocale();

// General float format: shortest decimal with at most 15 significant digits,
// trailing zeros dropped, no thousands separator, DecimalSeparator() as the
// point; scientific ("1,5E-7", "1E20") outside 1e-5 <= |x| < 1e15.
std::string FloatToStr(Extended x);

// Parses a decimal number in the locale's format with optional sign and
// exponent; the whole text must be the number. False when it is not one.
bool TryStrToFloat(const std::string& text, Extended& out);

// Millisecond tick count of the system, wrapping at 2^32; compare with
// unsigned differences.
uint32_t GetTickCount();

// Floating-point and integer errors of the arithmetic, carrying the messages a
// user sees in the general error report.
struct EMathError : std::exception {
  explicit EMathError(std::string m) : msg(std::move(m)) {}
  const char* what() const noexcept override { return msg.c_str(); }
  std::string msg;
};
struct EZeroDivide : EMathError { EZeroDivide() : EMathError("Floating point division by zero") {} };
struct EInvalidOp : EMathError { EInvalidOp() : EMathError("Invalid floating point operation") {} };
struct EOverflow : EMathError { EOverflow() : EMathError("Floating point overflow") {} };
struct EDivByZero : EMathError { EDivByZero() : EMathError("Division by zero") {} };

// a / b with the checks the arithmetic promises: 0/0 invalid, x/0 zero-divide.
Extended CheckedDivide(Extended a, Extended b);

}  // namespace kestrova
