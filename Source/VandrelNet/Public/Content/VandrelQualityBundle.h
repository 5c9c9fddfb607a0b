#pragma once

// The quality side of the bundle: the rank rows the rank lookup answers, each
// item's stats at the ranks above 1, and the crafting-quality tuning row.

#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Dom/JsonObject.h"
#include "Templates/SharedPointer.h"
#include "UObject/NameTypes.h"
#include "VandrelCraftingQuality.h"
#include "VandrelQualityRank.h"

// Item id to rank (2 and above) to stat name to value.
using FVandrelQualityStatsTable = TMap<FName, TMap<int32, TMap<FName, float>>>;

namespace VandrelContent
{
// Adds a row for each "item_qualities" element whose "rank" is a whole JSON
// number from 1 to 2147483647 (a rank given twice keeps the later row); every
// other element is skipped with a Warning naming its index. False without the
// array.
bool ParseQualityRanks(const TSharedPtr<FJsonObject>& Bundle, TMap<int32, FVandrelQualityRank>& Ranks);

// Adds the "quality_stats" of every item that carries at least one usable rank
// above 1; a rank entry or a stat it cannot use is dropped with a Warning.
// False without an "items" array.
bool ParseQualityStats(const TSharedPtr<FJsonObject>& Bundle, FVandrelQualityStatsTable& Stats);

// Reads the "balance_config" row keyed "crafting_quality" (ignoring case).
// True: Quality is replaced by the record read and OutFault emptied. False:
// Quality is left exactly as it was and OutFault names the first fault.
bool ParseCraftingQuality(const TSharedPtr<FJsonObject>& Bundle, FVandrelCraftingQuality& Quality,
                          FString& OutFault);

// Reads Value's object Key ("weights_at_rung" or "weights_at_mastery") of
// rank above 1 to a whole, non-negative number of draws into Weights. False,
// with OutFault set, at the first entry that is not one.
bool ReadRankWeights(const FJsonObject& Value, const FString& Key, TMap<int32, int32>& Weights,
                     FString& OutFault);
} // namespace VandrelContent
