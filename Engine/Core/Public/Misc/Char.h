#pragma once

// Character classes and case mapping of single UTF-16 code units. The letter
// and digit classes and the case mapping are ASCII only, so that results never
// depend on a locale. IsWhitespace follows the C library's wide-character
// white space class (iswspace in a UTF-8 locale).

#include "CoreTypes.h"

struct FChar
{
	static constexpr bool IsDigit(TCHAR C) { return C >= u'0' && C <= u'9'; }
	static constexpr bool IsUpper(TCHAR C) { return C >= u'A' && C <= u'Z'; }
	static constexpr bool IsLower(TCHAR C) { return C >= u'a' && C <= u'z'; }
	static constexpr bool IsAlpha(TCHAR C) { return IsUpper(C) || IsLower(C); }
	static constexpr bool IsAlnum(TCHAR C) { return IsAlpha(C) || IsDigit(C); }
	static constexpr bool IsHexDigit(TCHAR C)
	{
		return IsDigit(C) || (C >= u'a' && C <= u'f') || (C >= u'A' && C <= u'F');
	}
	static constexpr bool IsOctDigit(TCHAR C) { return C >= u'0' && C <= u'7'; }
	static constexpr bool IsUnderscore(TCHAR C) { return C == u'_'; }
	static constexpr bool IsPunct(TCHAR C)
	{
		return (C >= 0x21 && C <= 0x2F) || (C >= 0x3A && C <= 0x40) || (C >= 0x5B && C <= 0x60) ||
		       (C >= 0x7B && C <= 0x7E);
	}
	static constexpr bool IsControl(TCHAR C) { return C < 0x20 || C == 0x7F; }
	static constexpr bool IsPrint(TCHAR C) { return C >= 0x20 && C != 0x7F; }
	static constexpr bool IsWhitespace(TCHAR C)
	{
		return C == u' ' || (C >= 0x09 && C <= 0x0D) || C == 0x1680 || (C >= 0x2000 && C <= 0x2006) ||
		       (C >= 0x2008 && C <= 0x200A) || C == 0x2028 || C == 0x2029 || C == 0x205F || C == 0x3000;
	}
	static constexpr bool IsLinebreak(TCHAR C)
	{
		return (C >= 0x0A && C <= 0x0D) || C == 0x85 || C == 0x2028 || C == 0x2029;
	}
	static constexpr bool IsHighSurrogate(TCHAR C) { return C >= 0xD800 && C <= 0xDBFF; }
	static constexpr bool IsLowSurrogate(TCHAR C) { return C >= 0xDC00 && C <= 0xDFFF; }

	static constexpr TCHAR ToUpper(TCHAR C) { return IsLower(C) ? static_cast<TCHAR>(C - 32) : C; }
	static constexpr TCHAR ToLower(TCHAR C) { return IsUpper(C) ? static_cast<TCHAR>(C + 32) : C; }

	// The value of a decimal digit; the character must be a digit.
	static constexpr int32 ConvertCharDigitToInt(TCHAR C) { return static_cast<int32>(C - u'0'); }
	// The value of C as a digit of a base up to 36: 0 to 9 for the decimal
	// digits, then 10 to 35 for a to z and for A to Z. Any other character gives
	// 36, a digit of no base, so DigitValue(C) < Base asks whether C is a digit
	// of Base (16 for hexadecimal).
	static constexpr int32 DigitValue(TCHAR C)
	{
		return IsDigit(C) ? C - u'0' : IsLower(C) ? C - u'a' + 10 : IsUpper(C) ? C - u'A' + 10 : 36;
	}
};
