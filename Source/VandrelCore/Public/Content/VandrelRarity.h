#pragma once

// One rarity of the content bundle: the ink an item's name draws in and the
// tier tooltips name.

#include "CoreTypes.h"
#include "Internationalization/Text.h"
#include "Math/Color.h"
#include "UObject/NameTypes.h"

struct FVandrelRarity
{
	FName Id;
	FText DisplayName;                                          // "Rare", ...
	FLinearColor Colour = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f); // linear light; white when unreadable
	int32 Tier = 0;                                             // common 1 to legendary 5
};
