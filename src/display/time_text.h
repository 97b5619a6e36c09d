#pragma once
// The diagram's time base: the display scale, the column of a time, the time
// of a mouse column, and time texts in microseconds or milliseconds.
#include <cstdint>
#include <string>

#include "platform/numeric.h"

namespace kestrova {

// Pixels per microsecond: num / div in extended precision, rounded once to
// single precision. Throws EZeroDivide (x / 0), EInvalidOp (0 / 0) or
// EOverflow (beyond the single range).
float DisplayScale(Extended num, Extended div);

// Column of a time: Round(t * s) in extended precision, halves to even.
// Throws EInvalidOp when the product is NaN or beyond 64 bits.
inline int64_t TimeToColumn(Extended t, float s) { return RoundHalfEven(t * Extended(s)); }

// The time under a mouse column: Round(X / s) with s = DisplayScale(num, div),
// of which the low 32 bits are the marker position. Throws as DisplayScale
// does, and EZeroDivide / EInvalidOp when s is 0.
int32_t MouseColumnToTime(int64_t x, Extended num, Extended div);

// "<us> мкс" when mcs, else "<us / 1000> мс", the number in the general
// float format with the current decimal separator ("1,234 мс", "-0,25 мс").
// Used for the readouts and for the grid captions.
std::string TimeText(int64_t us, bool mcs);

}  // namespace kestrova
