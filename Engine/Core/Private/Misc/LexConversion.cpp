/*
 * Converts numbers, booleans and strings to and from text. LexFromString has no way to report
 * failure, so its numeric overloads turn unreadable text into zero. LexTryParseString returns
 * false and leaves the output untouched unless the whole text, apart from surrounding whitespace,
 * reads as a number.
 */
#include "Misc/LexConversion.h"

#include "Misc/CString.h"
#include "Misc/Char.h"

#include <cmath>

FString LexToString(int64 Value)
{
	return FString::Printf(u"%lld", Value);
}
FString LexToString(uint64 Value)
{
	return FString::Printf(u"%llu", Value);
}
FString LexToString(float Value)
{
	return FString::SanitizeFloat(Value);
}
FString LexToString(double Value)
{
	return FString::SanitizeFloat(Value);
}
FString LexToString(bool Value)
{
	return Value ? FString(u"true") : FString(u"false");
}

void LexFromString(int8& OutValue, const TCHAR* Text)
{
	OutValue = static_cast<int8>(FCString::Atoi(Text));
}
void LexFromString(int16& OutValue, const TCHAR* Text)
{
	OutValue = static_cast<int16>(FCString::Atoi(Text));
}
void LexFromString(int32& OutValue, const TCHAR* Text)
{
	OutValue = FCString::Atoi(Text);
}
void LexFromString(int64& OutValue, const TCHAR* Text)
{
	OutValue = FCString::Atoi64(Text);
}
void LexFromString(uint8& OutValue, const TCHAR* Text)
{
	OutValue = static_cast<uint8>(FCString::Atoi(Text));
}
void LexFromString(uint16& OutValue, const TCHAR* Text)
{
	OutValue = static_cast<uint16>(FCString::Atoi(Text));
}
void LexFromString(uint32& OutValue, const TCHAR* Text)
{
	// Atoi would stop at 2147483647; the 64-bit reader covers the upper half of the uint32 range
	// too.
	OutValue = static_cast<uint32>(FCString::Strtoui64(Text, nullptr, 10));
}
void LexFromString(uint64& OutValue, const TCHAR* Text)
{
	OutValue = FCString::Strtoui64(Text, nullptr, 10);
}
void LexFromString(float& OutValue, const TCHAR* Text)
{
	OutValue = FCString::Atof(Text);
}
void LexFromString(double& OutValue, const TCHAR* Text)
{
	OutValue = FCString::Atod(Text);
}
void LexFromString(bool& OutValue, const TCHAR* Text)
{
	OutValue = FCString::ToBool(Text);
}
void LexFromString(FString& OutValue, const TCHAR* Text)
{
	OutValue = Text;
}

namespace
{
bool OnlyWhitespaceFrom(const TCHAR* Cursor)
{
	while (*Cursor && FChar::IsWhitespace(*Cursor))
	{
		++Cursor;
	}
	return *Cursor == 0;
}
} // namespace

// Parsing as int64 keeps the true value for the range test: "2147483648" is refused, not
// saturated.
bool LexTryParseString(int32& OutValue, const TCHAR* Text)
{
	int64 Wide = 0;
	if (!LexTryParseString(Wide, Text) || Wide < MIN_int32 || Wide > MAX_int32)
	{
		return false;
	}
	OutValue = static_cast<int32>(Wide);
	return true;
}

bool LexTryParseString(int64& OutValue, const TCHAR* Text)
{
	if (!Text)
	{
		return false;
	}
	TCHAR* End = nullptr;
	const int64 Value = FCString::Strtoi64(Text, &End, 10);
	// End equal to Text means no digits were found. "12 " passes, "12abc" does not.
	if (End == Text || !OnlyWhitespaceFrom(End))
	{
		return false;
	}
	// Out-of-range text saturates in Strtoi64; refuse it here.
	if ((Value == MAX_int64 || Value == MIN_int64) &&
	    FCString::Strtoui64(Text, nullptr, 10) != static_cast<uint64>(Value))
	{
		// "9223372036854775808" saturates to a value ending in 807 but reads unsigned as 808, so
		// the two differ. The true limits, MIN_int64 included, agree in both readings and are
		// accepted.
		return false;
	}
	OutValue = Value;
	return true;
}

bool LexTryParseString(double& OutValue, const TCHAR* Text)
{
	if (!Text)
	{
		return false;
	}
	TCHAR* End = nullptr;
	const double Value = FCString::Strtod(Text, &End);
	// The finite test refuses "inf" and "nan" as well as text too large for a double, such as
	// "1e999".
	if (End == Text || !OnlyWhitespaceFrom(End) || !std::isfinite(Value))
	{
		return false;
	}
	OutValue = Value;
	return true;
}

bool LexTryParseString(float& OutValue, const TCHAR* Text)
{
	double Value = 0.0;
	if (!LexTryParseString(Value, Text))
	{
		return false;
	}
	OutValue = static_cast<float>(Value);
	return true;
}
