#pragma once

#include "CoreTypes.h"

// How a JSON writer lays out its text. Condensed: no whitespace at all, the form
// every service body is sent in.
template <class CharType = TCHAR> struct TCondensedJsonPrintPolicy
{
	static constexpr bool bPretty = false;
};
