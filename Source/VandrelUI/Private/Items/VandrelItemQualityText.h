#pragma once

// How the windows write a crafted copy's quality rank: its numeral, the rank
// line after an item's name ("Reed bow (IV Masterwork)"), and the list of
// what a craft produced ("1 Reed bow (II), 2 Reed fibre") that the crafting
// window's success sentence quotes. Rank 0 is a copy or an answer from before
// ranks existed and prints nothing. Pure; game thread only.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Internationalization/Text.h"
#include "Templates/Function.h"
#include "UObject/NameTypes.h"

class UVandrelContentClient;
struct FVandrelCraftResult;
struct FVandrelCraftingQuality;
struct FVandrelQualityRank;

namespace VandrelItemText
{
// OutRow filled and returned, or null without a client, at a rank of 0 or
// less, or when the bundle has no row for the rank.
const FVandrelQualityRank* QualityRankRow(const UVandrelContentClient* Content, int32 Rank,
                                          FVandrelQualityRank& OutRow);
// OutRow filled and returned, or null without a client or a crafting_quality row.
const FVandrelCraftingQuality* CraftingQualityRow(const UVandrelContentClient* Content,
                                                  FVandrelCraftingQuality& OutRow);

// Empty for rank 1 or less, else the rank's numeral (the row's own when it
// has one, I to X, digits above 10).
FText QualityNumeralText(int32 Rank, const FVandrelQualityRank* Row);

// "{0} ({1})" with the name and the rank line; rank 1 is named too ("Reed
// bow (I)"), a rank of 0 or less leaves the name as it is.
FText NameWithQuality(const FText& Name, int32 Rank, const FVandrelQualityRank* Row);

// "%d %s" for each produced row in order, joined by ", "; a row's rank shows
// only when both the answer and the row carry one. Empty without rows.
FString ProducedListText(const FVandrelCraftResult& Result, const UVandrelContentClient* Content,
                         TFunctionRef<FText(FName)> NameOf);
} // namespace VandrelItemText
