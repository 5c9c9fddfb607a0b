#pragma once

#include "CoreTypes.h"

// How a JSON writer lays out its text. Pretty: one member per line, indented by
// tabs, for files people read.
template <class CharType = TCHAR> struct TPrettyJsonPrintPolicy
{
	static constexpr bool bPretty = true;
};
