#pragma once

// Money written as silver and copper ("3s 84c"), the way the item card and the
// crafting cost show it. 100 copper to a silver and no larger coin, so a big
// amount stays in silver ("123s 45c"). Pure.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"

namespace VandrelMoneyText
{
// Empty for a negative amount; "64c" below a silver (and "0c"), "1s" for whole
// silver, otherwise "3s 84c". Not localised: coins read the same everywhere.
FString FormatSilverCopper(int32 Copper);
} // namespace VandrelMoneyText
