#pragma once

// One equipment slot of the content bundle ("head", "ring", "main_hand", ...).

#include "CoreTypes.h"
#include "Internationalization/Text.h"
#include "Records/Record.h"
#include "UObject/NameTypes.h"

struct FVandrelItemSlot
{
	FName Id;
	FText DisplayName;
	int32 Capacity = 1;        // how many items the slot holds (a ring slot holds two)
	int32 SortOrder = 0;       // its place in lists
	bool bInItemLevel = false; // the item in it counts toward the character's item level

	VANDREL_RECORD(FVandrelItemSlot, Id, DisplayName, Capacity, SortOrder, bInItemLevel);
};
