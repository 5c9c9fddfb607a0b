#pragma once

#include "CoreTypes.h"

#include <string>
#include <string_view>

// The number text rules shared by the writer and the number-to-string reads.
namespace JsonNumberText
{
// A whole number within int64 without a decimal point ("300", "-2"); any other
// finite number in the shortest form that reads back to the same double
// ("-567.5", "1e+300"); "null" for a number that is not finite.
std::string FormatDouble(double Value);
std::string FormatInteger(int64 Value);
std::string FormatUnsigned(uint64 Value);

// Reads text that is entirely a decimal number: an optional sign, digits, and
// an optional fraction ("5", "-2.5", ".5"); no spaces, no exponent.
bool ParseDecimal(std::u16string_view Text, double& OutValue);
// Reads text that is entirely an optionally signed integer that fits int64.
bool ParseInteger(std::u16string_view Text, int64& OutValue);

// Rounds half away from zero and answers false outside [Min, Max] or when not finite.
bool DoubleToInt64(double Value, int64& OutValue);
bool DoubleToUInt64(double Value, uint64& OutValue);
} // namespace JsonNumberText
