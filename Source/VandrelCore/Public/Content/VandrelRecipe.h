#pragma once

// One crafting recipe of the content bundle: what it makes, where and by whom,
// and what it takes.

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Internationalization/Text.h"
#include "Records/Record.h"
#include "UObject/NameTypes.h"

struct FVandrelRecipeIngredient
{
	FName ItemId;
	int32 Quantity = 1;
	bool bIsConsumed = true; // false marks a tool the craft needs and keeps

	VANDREL_RECORD(FVandrelRecipeIngredient, ItemId, Quantity, bIsConsumed);
};

struct FVandrelRecipe
{
	FName Id;
	FText DisplayName;
	FName ProfessionId;
	FName OutputItemId;
	int32 OutputQuantity = 1;
	int32 RequiredProfessionLevel = 1;
	FName Station;         // the station id it is made at; None for no station
	int32 CraftTimeMs = 0; // 0 is kept as it came, for the crafting rules to judge
	int32 ExperienceAward = 0;
	FName TaughtByItemId;                         // None: an open recipe, taught by no blueprint
	TArray<FVandrelRecipeIngredient> Ingredients; // in bundle order
	int32 ContentVersion = 0;

	VANDREL_RECORD(FVandrelRecipe, Id, DisplayName, ProfessionId, OutputItemId, OutputQuantity,
	               RequiredProfessionLevel, Station, CraftTimeMs, ExperienceAward, TaughtByItemId,
	               Ingredients, ContentVersion);
};
