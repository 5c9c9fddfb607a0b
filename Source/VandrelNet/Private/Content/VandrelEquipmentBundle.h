#pragma once

// The equipment side of the bundle: which callings may use an item, and the
// words that name each quality rank.

#include "Containers/Map.h"
#include "CoreTypes.h"
#include "Dom/JsonObject.h"
#include "Templates/SharedPointer.h"
#include "UObject/NameTypes.h"
#include "VandrelItem.h"
#include "VandrelRankWords.h"

namespace VandrelContent
{
// Adds each "item_callings" row's calling to the Callings of the item it names
// among Items (each calling once), and logs how many rows applied and how many
// named no served item. False, changing nothing, without the array.
bool ApplyItemCallings(const TSharedPtr<FJsonObject>& Bundle, TMap<FName, FVandrelItem>& Items);

// Empties RankWords, then keeps each "item_qualities" row with a whole JSON
// number rank of at least 1 and a non-empty name and numeral (a rank given
// twice keeps the later row). The rows not kept are counted in one Warning.
// False without the array.
bool ParseQualityRankWords(const TSharedPtr<FJsonObject>& Bundle, TMap<int32, FVandrelRankWords>& RankWords);
} // namespace VandrelContent
