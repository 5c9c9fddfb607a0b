#pragma once

// C-string helpers over null-terminated UTF-16 text, with the C library's
// number rules: leading white space is skipped, then an optional sign and as
// many digits as there are; text with no digits reads as 0 ("12abc" is 12,
// "abc" is 0). Values out of range saturate. Null pointers read as empty.

#include "CoreTypes.h"

struct FCString
{
	static int32 Strlen(const TCHAR* String);

	// Code-unit order; the case-insensitive forms fold A-Z to a-z first, so
	// '_' sorts before the letters.
	static int32 Strcmp(const TCHAR* A, const TCHAR* B);
	static int32 Stricmp(const TCHAR* A, const TCHAR* B);
	static int32 Strncmp(const TCHAR* A, const TCHAR* B, SIZE_T Count);
	static int32 Strnicmp(const TCHAR* A, const TCHAR* B, SIZE_T Count);

	// The first occurrence, or nullptr.
	static const TCHAR* Strstr(const TCHAR* String, const TCHAR* Find);
	static const TCHAR* Stristr(const TCHAR* String, const TCHAR* Find);
	static const TCHAR* Strchr(const TCHAR* String, TCHAR Char);
	static const TCHAR* Strrchr(const TCHAR* String, TCHAR Char);

	static int32 Atoi(const TCHAR* String);
	static int64 Atoi64(const TCHAR* String);
	// The longest leading part that the C library reads as a decimal number
	// (strtod in the "C" locale), narrowed to float for Atof.
	static float Atof(const TCHAR* String);
	static double Atod(const TCHAR* String);
	// strtol-style: Base 0 detects 0x and leading-0 prefixes; End (when not
	// null) receives the first unread character.
	static int32 Strtoi(const TCHAR* Start, TCHAR** End, int32 Base);
	static int64 Strtoi64(const TCHAR* Start, TCHAR** End, int32 Base);
	static uint64 Strtoui64(const TCHAR* Start, TCHAR** End, int32 Base);
	static double Strtod(const TCHAR* Start, TCHAR** End);

	// The engine's number grammar: an optional '+' or '-', then only decimal
	// digits with at most one '.'. No blanks, exponent or separators. Empty
	// text is not numeric; a lone sign or a lone '.' is.
	static bool IsNumeric(const TCHAR* String);

	// "True", "Yes" and "On" (any case) are true, "False", "No", "Off" false;
	// anything else is true when it reads as a non-zero integer.
	static bool ToBool(const TCHAR* String);
};
