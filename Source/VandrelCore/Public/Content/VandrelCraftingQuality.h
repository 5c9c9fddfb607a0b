#pragma once

// The bundle's crafting-quality tuning: which item types take a quality, the
// mastery margin, how often each rank is drawn and what each rank does to a
// price. Rank 1 (the plain object) is never a key: it needs none.

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "CoreTypes.h"
#include "Records/Record.h"
#include "UObject/NameTypes.h"

struct FVandrelCraftingQuality
{
	TArray<FName> Types;                 // in bundle order, repeats kept
	int32 MasteryMargin = 0;             // at least 1 in a record that was read
	TMap<int32, int32> WeightsAtRung;    // rank above 1 to draws (0 or more)
	TMap<int32, int32> WeightsAtMastery; // rank above 1 to draws (0 or more)
	// Rank above 1 to its price multiplier in millionths (1.3 is 1300000).
	TMap<int32, int64> Price;

	VANDREL_RECORD(FVandrelCraftingQuality, Types, MasteryMargin, WeightsAtRung, WeightsAtMastery, Price);
};
