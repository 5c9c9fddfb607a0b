#pragma once

// How the player controller's selection was made, and the word its log line
// uses for it.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "UObject/Enum.h"

enum class EVandrelSelectSource : uint8
{
	Click = 0,
	Tab = 1,
	SoftPick = 2,
	RightClick = 3,
	Clear = 4,
	HudPreview = 5,
};
VANDREL_ENUM_NAMES(EVandrelSelectSource, Click, Tab, SoftPick, RightClick, Clear, HudPreview);

namespace VandrelTarget
{
// "a click", "Tab", "the zone's soft pick", ...; any value outside the
// enumeration reads "a clear".
FString SelectSourceWord(EVandrelSelectSource Source);
} // namespace VandrelTarget
