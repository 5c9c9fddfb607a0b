/*
 * Compares, searches and parses null-terminated TCHAR text, reading a null string as an empty one.
 * Comparisons run through CompareN and substring searches through FindIn, which itself relies on
 * CompareN. Integer conversions share ParseInteger, which only records what it read; the signed
 * ones then clamp that record through ToSigned. Floating-point text goes to the C library under a
 * fixed "C" locale, so the process locale cannot change the decimal point.
 */
#include "Misc/CString.h"

#include "Containers/StringConv.h"
#include "Misc/Char.h"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace
{
const TCHAR* Safe(const TCHAR* Text)
{
	return Text ? Text : u"";
}

// The C library's isspace in the "C" locale.
bool IsCSpace(TCHAR C)
{
	return C == u' ' || (C >= 0x09 && C <= 0x0D);
}

// strtoull's reading: magnitude, sign, overflow and where it stopped.
struct FParsedInteger
{
	uint64 Magnitude = 0;
	bool bNegative = false;
	bool bOverflow = false;
	const TCHAR* End = nullptr;
};

// End stays at the start of the text unless a digit is read, which is how callers tell "no number"
// from zero. For "  -42abc" in base 10 the result is magnitude 42, negative, with End at the 'a'.
FParsedInteger ParseInteger(const TCHAR* Start, int32 Base)
{
	FParsedInteger Result;
	const TCHAR* Cursor = Safe(Start);
	Result.End = Cursor;
	while (IsCSpace(*Cursor))
	{
		++Cursor;
	}
	if (*Cursor == u'+' || *Cursor == u'-')
	{
		Result.bNegative = *Cursor == u'-';
		++Cursor;
	}
	// The prefix counts only when a hex digit follows: "0xg" reads as 0 and stops at the 'x'. The
	// tests run left to right, so nothing beyond the terminator is read.
	if ((Base == 0 || Base == 16) && Cursor[0] == u'0' && (Cursor[1] == u'x' || Cursor[1] == u'X') &&
	    FChar::DigitValue(Cursor[2]) < 16)
	{
		Cursor += 2;
		Base = 16;
	}
	else if (Base == 0)
	{
		// Base 0 picks the base from the text: "010" is octal and gives 8, "10" gives 10.
		Base = Cursor[0] == u'0' ? 8 : 10;
	}
	if (Base < 2 || Base > 36)
	{
		return Result;
	}
	const TCHAR* Digits = Cursor;
	while (FChar::DigitValue(*Cursor) < Base)
	{
		const uint64 Digit = static_cast<uint64>(FChar::DigitValue(*Cursor));
		// Tested before multiplying, since the product itself could wrap. In base 10 a magnitude
		// of 1844674407370955161 still takes the digit 5 but not 6.
		if (Result.Magnitude > (MAX_uint64 - Digit) / static_cast<uint64>(Base))
		{
			// The loop goes on so that End lands after the whole number. Magnitude means nothing
			// from here on, so callers look at bOverflow first.
			Result.bOverflow = true;
		}
		else
		{
			Result.Magnitude = Result.Magnitude * static_cast<uint64>(Base) + Digit;
		}
		++Cursor;
	}
	if (Cursor != Digits)
	{
		Result.End = Cursor;
	}
	return Result;
}

int64 ToSigned(const FParsedInteger& Parsed, int64 Min, int64 Max)
{
	if (Parsed.bNegative)
	{
		// Negating Min directly would overflow, hence the detour by one: for int32, -(-2147483648
		// + 1) + 1 gives 2147483648. Magnitudes from there up return Min, so the negation below
		// stays in range.
		const uint64 Limit = static_cast<uint64>(-(Min + 1)) + 1;
		return (Parsed.bOverflow || Parsed.Magnitude >= Limit) ? Min : -static_cast<int64>(Parsed.Magnitude);
	}
	return (Parsed.bOverflow || Parsed.Magnitude > static_cast<uint64>(Max))
	           ? Max
	           : static_cast<int64>(Parsed.Magnitude);
}

void SetEnd(TCHAR** End, const TCHAR* Position)
{
	if (End)
	{
		*End = const_cast<TCHAR*>(Position);
	}
}

// Created on the first call and kept for the rest of the process.
locale_t CLocale()
{
	static const locale_t Locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
	return Locale;
}

// Orders by code unit value and returns -1, 0 or 1. A shorter string differs at its terminator, so
// neither side is read past its end. A Count of zero compares equal.
int32 CompareN(const TCHAR* A, const TCHAR* B, SIZE_T Count, bool bIgnoreCase)
{
	A = Safe(A);
	B = Safe(B);
	for (SIZE_T Index = 0; Index < Count; ++Index)
	{
		TCHAR CA = A[Index];
		TCHAR CB = B[Index];
		if (bIgnoreCase)
		{
			CA = FChar::ToLower(CA);
			CB = FChar::ToLower(CB);
		}
		if (CA != CB)
		{
			return CA < CB ? -1 : 1;
		}
		if (CA == 0)
		{
			return 0;
		}
	}
	return 0;
}

// Comparing before testing for the terminator lets an empty Find match at once, even in an empty
// String.
const TCHAR* FindIn(const TCHAR* String, const TCHAR* Find, bool bIgnoreCase)
{
	String = Safe(String);
	Find = Safe(Find);
	const SIZE_T FindLength = static_cast<SIZE_T>(FCString::Strlen(Find));
	for (const TCHAR* Cursor = String;; ++Cursor)
	{
		if (CompareN(Cursor, Find, FindLength, bIgnoreCase) == 0)
		{
			return Cursor;
		}
		if (*Cursor == 0)
		{
			return nullptr;
		}
	}
}
} // namespace

int32 FCString::Strlen(const TCHAR* String)
{
	int32 Length = 0;
	for (const TCHAR* Cursor = Safe(String); *Cursor; ++Cursor)
	{
		++Length;
	}
	return Length;
}

int32 FCString::Strcmp(const TCHAR* A, const TCHAR* B)
{
	// The cast gives the largest SIZE_T, so in practice only a difference or the terminator ends
	// the comparison.
	return CompareN(A, B, static_cast<SIZE_T>(-1), false);
}

int32 FCString::Stricmp(const TCHAR* A, const TCHAR* B)
{
	return CompareN(A, B, static_cast<SIZE_T>(-1), true);
}

int32 FCString::Strncmp(const TCHAR* A, const TCHAR* B, SIZE_T Count)
{
	return CompareN(A, B, Count, false);
}

int32 FCString::Strnicmp(const TCHAR* A, const TCHAR* B, SIZE_T Count)
{
	return CompareN(A, B, Count, true);
}

const TCHAR* FCString::Strstr(const TCHAR* String, const TCHAR* Find)
{
	return FindIn(String, Find, false);
}

const TCHAR* FCString::Stristr(const TCHAR* String, const TCHAR* Find)
{
	return FindIn(String, Find, true);
}

const TCHAR* FCString::Strchr(const TCHAR* String, TCHAR Char)
{
	for (const TCHAR* Cursor = Safe(String);; ++Cursor)
	{
		// The match is tested before the end, so searching for 0 returns the terminator's
		// position.
		if (*Cursor == Char)
		{
			return Cursor;
		}
		if (*Cursor == 0)
		{
			return nullptr;
		}
	}
}

const TCHAR* FCString::Strrchr(const TCHAR* String, TCHAR Char)
{
	const TCHAR* Last = nullptr;
	for (const TCHAR* Cursor = Safe(String);; ++Cursor)
	{
		if (*Cursor == Char)
		{
			Last = Cursor;
		}
		if (*Cursor == 0)
		{
			return Last;
		}
	}
}

// Out-of-range text saturates: "3000000000" gives 2147483647. Text without a number gives 0.
int32 FCString::Atoi(const TCHAR* String)
{
	return static_cast<int32>(ToSigned(ParseInteger(String, 10), MIN_int32, MAX_int32));
}

int64 FCString::Atoi64(const TCHAR* String)
{
	return ToSigned(ParseInteger(String, 10), MIN_int64, MAX_int64);
}

float FCString::Atof(const TCHAR* String)
{
	return static_cast<float>(Atod(String));
}

double FCString::Atod(const TCHAR* String)
{
	return Strtod(String, nullptr);
}

int32 FCString::Strtoi(const TCHAR* Start, TCHAR** End, int32 Base)
{
	const FParsedInteger Parsed = ParseInteger(Start, Base);
	SetEnd(End, Parsed.End);
	return static_cast<int32>(ToSigned(Parsed, MIN_int32, MAX_int32));
}

int64 FCString::Strtoi64(const TCHAR* Start, TCHAR** End, int32 Base)
{
	const FParsedInteger Parsed = ParseInteger(Start, Base);
	SetEnd(End, Parsed.End);
	return ToSigned(Parsed, MIN_int64, MAX_int64);
}

// Overflow returns MAX_uint64 whatever the sign; "-1" also gives MAX_uint64, by negation.
uint64 FCString::Strtoui64(const TCHAR* Start, TCHAR** End, int32 Base)
{
	const FParsedInteger Parsed = ParseInteger(Start, Base);
	SetEnd(End, Parsed.End);
	if (Parsed.bOverflow)
	{
		return MAX_uint64;
	}
	// As strtoull: a minus sign negates in unsigned arithmetic.
	return Parsed.bNegative ? (~Parsed.Magnitude + 1) : Parsed.Magnitude;
}

double FCString::Strtod(const TCHAR* Start, TCHAR** End)
{
	// strtod reads only ASCII, so the ASCII prefix of the text is all it can use.
	const TCHAR* Text = Safe(Start);
	std::string Ascii;
	for (const TCHAR* Cursor = Text; *Cursor && *Cursor < 0x80; ++Cursor)
	{
		Ascii.push_back(static_cast<char>(*Cursor));
	}
	char* AsciiEnd = nullptr;
	const double Value = strtod_l(Ascii.c_str(), &AsciiEnd, CLocale());
	// One byte was copied per code unit, so the byte offset is also the offset in the original
	// text. If nothing was converted it is zero and End equals the start.
	SetEnd(End, Text + (AsciiEnd - Ascii.c_str()));
	return Value;
}

// Stricter than Strtod: whitespace, exponents and a second dot are refused, so "1e5" and "1.2.3"
// both give false.
bool FCString::IsNumeric(const TCHAR* String)
{
	const TCHAR* Cursor = Safe(String);
	if (*Cursor == 0)
	{
		return false;
	}
	if (*Cursor == u'-' || *Cursor == u'+')
	{
		++Cursor;
	}
	bool bHasDot = false;
	for (; *Cursor; ++Cursor)
	{
		if (*Cursor == u'.')
		{
			if (bHasDot)
			{
				return false;
			}
			bHasDot = true;
		}
		else if (!FChar::IsDigit(*Cursor))
		{
			return false;
		}
	}
	return true;
}

bool FCString::ToBool(const TCHAR* String)
{
	const TCHAR* Text = Safe(String);
	if (Stricmp(Text, u"True") == 0 || Stricmp(Text, u"Yes") == 0 || Stricmp(Text, u"On") == 0)
	{
		return true;
	}
	if (Stricmp(Text, u"False") == 0 || Stricmp(Text, u"No") == 0 || Stricmp(Text, u"Off") == 0)
	{
		return false;
	}
	// Any other text counts as an integer: "2" is true, while "0.5", "maybe" and empty text are
	// false.
	return Atoi(Text) != 0;
}
