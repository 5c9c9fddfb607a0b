/*
 * Turns numbers into JSON text and strict decimal text back into numbers, using to_chars and
 * from_chars so that no locale can change the decimal point. The parsers and the double-to-integer
 * conversions answer false on failure and write their output only on success, so a caller can try
 * one after another on the same variable.
 */
#include "JsonNumberText.h"

#include <charconv>
#include <cmath>

namespace JsonNumberText
{
namespace
{
// 2^63: the first double beyond int64.
constexpr double TwoTo63 = 9223372036854775808.0;
// 2^64: the first double beyond uint64, so the range check excludes it.
constexpr double TwoTo64 = 18446744073709551616.0;
} // namespace

std::string FormatDouble(double Value)
{
	if (!std::isfinite(Value))
	{
		return "null";
	}
	// Both bounds are exclusive, which keeps the cast in range: 300.0 goes this way and gives
	// "300", while 1e300 goes on to to_chars.
	if (Value == std::trunc(Value) && Value > -TwoTo63 && Value < TwoTo63)
	{
		return FormatInteger(static_cast<int64>(Value));
	}
	char Buffer[64];
	const std::to_chars_result Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value);
	return std::string(Buffer, Result.ptr);
}

std::string FormatInteger(int64 Value)
{
	char Buffer[32];
	const std::to_chars_result Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value);
	return std::string(Buffer, Result.ptr);
}

std::string FormatUnsigned(uint64 Value)
{
	char Buffer[32];
	const std::to_chars_result Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value);
	return std::string(Buffer, Result.ptr);
}

namespace
{
// The text as ASCII, or false when it holds anything else.
bool ToAscii(std::u16string_view Text, std::string& Out)
{
	Out.clear();
	Out.reserve(Text.size());
	for (const char16_t Unit : Text)
	{
		// Tested before the cast, which would drop the high byte: U+0135 would turn into the digit
		// 5.
		if (Unit > 0x7F)
		{
			return false;
		}
		Out.push_back(static_cast<char>(Unit));
	}
	return true;
}
} // namespace

bool ParseDecimal(std::u16string_view Text, double& OutValue)
{
	std::string Ascii;
	if (!ToAscii(Text, Ascii) || Ascii.empty())
	{
		return false;
	}
	size_t Index = 0;
	if (Ascii[0] == '+' || Ascii[0] == '-')
	{
		++Index;
	}
	bool bDigits = false;
	bool bDot = false;
	for (size_t Position = Index; Position < Ascii.size(); ++Position)
	{
		const char Char = Ascii[Position];
		if (Char >= '0' && Char <= '9')
		{
			bDigits = true;
		}
		else if (Char == '.' && !bDot)
		{
			bDot = true;
		}
		else
		{
			// Letters end here, so exponents, "inf" and "nan", which from_chars would accept, are
			// refused.
			return false;
		}
	}
	if (!bDigits)
	{
		return false;
	}
	// from_chars takes neither a leading '+' nor a bare leading '.'.
	std::string Digits = Ascii.substr(Ascii[0] == '+' ? 1 : 0);
	double Parsed = 0.0;
	const std::from_chars_result Result =
	    std::from_chars(Digits.data(), Digits.data() + Digits.size(), Parsed);
	if (Result.ec != std::errc() || Result.ptr != Digits.data() + Digits.size())
	{
		return false;
	}
	OutValue = Parsed;
	return true;
}

bool ParseInteger(std::u16string_view Text, int64& OutValue)
{
	std::string Ascii;
	if (!ToAscii(Text, Ascii) || Ascii.empty())
	{
		return false;
	}
	const char* Begin = Ascii.data() + (Ascii[0] == '+' ? 1 : 0);
	const char* End = Ascii.data() + Ascii.size();
	int64 Parsed = 0;
	const std::from_chars_result Result = std::from_chars(Begin, End, Parsed);
	// "2.5" stops at the point and is refused, as is a value beyond int64.
	if (Result.ec != std::errc() || Result.ptr != End)
	{
		return false;
	}
	OutValue = Parsed;
	return true;
}

bool DoubleToInt64(double Value, int64& OutValue)
{
	if (!std::isfinite(Value))
	{
		return false;
	}
	const double Rounded = std::round(Value);
	// Tested before the cast, because casting an out-of-range double is undefined. 2^63 is
	// refused, -2^63 is accepted.
	if (Rounded < -TwoTo63 || Rounded >= TwoTo63)
	{
		return false;
	}
	OutValue = static_cast<int64>(Rounded);
	return true;
}

bool DoubleToUInt64(double Value, uint64& OutValue)
{
	if (!std::isfinite(Value))
	{
		return false;
	}
	const double Rounded = std::round(Value);
	// -0.4 rounds to negative zero, which is not below 0.0, and gives 0; -0.5 rounds to -1 and is
	// refused.
	if (Rounded < 0.0 || Rounded >= TwoTo64)
	{
		return false;
	}
	OutValue = static_cast<uint64>(Rounded);
	return true;
}
} // namespace JsonNumberText
