#pragma once

// The numbers and stat lines of an item as the item card, the crafting
// window and the combat numbers write them: always in the invariant culture,
// so a decimal point stays a point whatever the player's language. Pure; game
// thread only (the culture is fetched once and kept).

#include "CoreTypes.h"
#include "Internationalization/Culture.h"
#include "Internationalization/Text.h"
#include "UObject/NameTypes.h"

#include "Containers/Array.h"
#include "Containers/Map.h"

class UVandrelContentClient;
struct FVandrelItem;

// What an owned copy's quality makes of its item: the quality line, the
// stats at that rank and the price of one at it (-1: the row's own).
struct FVandrelQualityFacts
{
	FText Words;
	TMap<FName, float> Stats;
	bool bHasStats = false;
	int64 Price = -1;
};

namespace VandrelItemText
{
// The invariant culture, fetched on first use and kept for the run.
const FCultureRef& InvariantCulture();

// A stat figure without grouping ("1234"): no fraction digits when the value
// is within 1e-8 of a whole number (halves rounded up for that test), else at
// most one, rounded half to even ("7.5", "12").
FText FormatStatNumber(float Value);

// The row's item level at Rank, else at rank 1; false when it lists neither.
bool ItemLevelAt(const FVandrelItem& Item, int32 Rank, int32& OutLevel);

// One further stat line of the card: "Lasts 20 s" (duration_s), "Heals 30"
// (heal), "+4 stamina regen" (a key ending in _regen), else "+16 stamina"
// (underscores as blanks). Keys compare without regard to case.
FText SecondaryStatLine(FName Key, float Value);

// The facts of a copy at Quality (below 1 counts as 1). A rank-1 copy is the
// catalogue's item: no stats and no price of its own.
FVandrelQualityFacts QualityFacts(const UVandrelContentClient* Content, const FVandrelItem& Item,
                                  int32 Quality);

// The callings in words, joined with ", ": each id's name in the creation
// catalogue's callings, else (no name there, or no client) the id's words.
// Empty for no ids.
FText CallingsLine(const UVandrelContentClient* Content, const TArray<FName>& Callings);
} // namespace VandrelItemText
