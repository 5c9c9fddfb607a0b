#pragma once

// The item card's lines, judged from the data alone: an item's content row,
// its rarity and slot rows, the pawn's level and, for a copy the player owns,
// what the caller knows of that copy. The card (UVandrelItemTooltipWidget)
// lays them out; the bag, the character pane, the crafting window, loot rows
// and reward tiles all show an item through it. Every number is written in
// the invariant culture. Pure; game thread only.

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "CoreTypes.h"
#include "Internationalization/Text.h"
#include "UObject/NameTypes.h"

class UVandrelContentClient;
struct FVandrelItem;
struct FVandrelItemSlot;
struct FVandrelRankWords;
struct FVandrelRarity;

// One owned copy of an item, as the bag or the character pane knows it. The
// defaults are "nothing known": the card then reads the item's row.
struct FVandrelTooltipInstance
{
	int32 Quality = 0;                         // 0 or less counts as rank 1
	FText QualityText;                         // empty: the card composes it
	const TMap<FName, float>* Stats = nullptr; // this copy's stats; null: the row's
	int64 SellPrice = -1;                      // negative: the row's
	bool bBound = false;
	int32 Durability = -1;         // negative: none
	int32 DurabilityMax = -1;      // 0 or less: the item has no durability
	double DurabilityFloor = -1.0; // below this share it counts as broken; negative: never
	FName Calling;                 // the pawn's calling id; None: unknown
	FText CallingsText;            // the item's callings in words; empty: the card words them
};

// The card's lines; an empty line is not drawn. The three flags say which of
// a pair of blocks (plain, or ash / red) a line goes to.
struct FVandrelTooltipLines
{
	FText Name;
	FText Quality;
	FText ItemLevel;
	FText Kind;
	FText Bind;
	FText Primary;
	TArray<FText> Secondary; // in drawing order
	FText Durability;
	bool bDurabilityZero = false;
	FText Broken;
	FText Callings;
	bool bCallingsWrong = false;
	FText Level;
	bool bUnderLevel = false;
	FText Sell;
};

namespace VandrelTooltip
{
// Fills Out from scratch. Rarity and Slot are the rows the caller found for
// the item's ids (null: the ids' words); PawnLevel 0 is unknown; Instance
// null is an item no one owns.
void BuildLines(FVandrelTooltipLines& Out, const FVandrelItem& Item, const FVandrelRarity* Rarity,
                const FVandrelItemSlot* Slot, int32 PawnLevel, const FVandrelTooltipInstance* Instance);

// The words' numeral, else the Roman numeral of max(Rank, 1) (digits above
// ten), then a blank and the words' name when they have one ("III Superior").
FText QualityLine(int32 Rank, const FVandrelRankWords* Words);

// The content number durability_stat_floor; -1 (never broken) without a
// content client or without the number.
double DurabilityStatFloor(const UVandrelContentClient* Content);
} // namespace VandrelTooltip
