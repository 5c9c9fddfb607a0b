#pragma once

// The conversation frame's row rules that need no widget.
//
// Stateless; game thread.

#include "CoreTypes.h"
#include "Internationalization/Text.h"

namespace VandrelTalkFrame
{
// The number label of row Index: "1." for row 0, "8." for row 7; plain
// digits, no grouping, a minus sign before a negative number.
FText RowNumberText(int32 Index);
} // namespace VandrelTalkFrame
