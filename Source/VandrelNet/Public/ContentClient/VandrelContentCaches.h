#pragma once

// Every cache one content bundle fills. The bundle reader builds a whole set
// of its own and the content client takes it in one move, so nobody ever reads
// two bundles mixed and a refused bundle leaves the held set as it was.

#include "Containers/Map.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"
#include "VandrelAbility.h"
#include "VandrelChoiceDefinition.h"
#include "VandrelCraftingQuality.h"
#include "VandrelCreatureDefinition.h"
#include "VandrelItem.h"
#include "VandrelItemSlot.h"
#include "VandrelNpcDefinition.h"
#include "VandrelQualityBundle.h"
#include "VandrelQualityRank.h"
#include "VandrelQuestDefinition.h"
#include "VandrelRankWords.h"
#include "VandrelRarity.h"
#include "VandrelRecipe.h"
#include "VandrelSpawnTable.h"
#include "VandrelVendorDefinition.h"

struct FVandrelContentCaches
{
	TMap<FName, FVandrelItem> Items;
	TMap<FName, FVandrelCreatureDefinition> Creatures;
	TMap<FName, FVandrelSpawnTable> SpawnTables; // keyed by region
	TMap<FName, FVandrelRecipe> Recipes;
	TMap<FName, FVandrelAbility> Abilities;
	TMap<FName, double> BalanceNumbers; // balance_config key to value
	TMap<FName, FVandrelRarity> Rarities;
	TMap<FName, FVandrelItemSlot> ItemSlots;
	TMap<int32, FVandrelRankWords> QualityRankWords;
	TMap<FName, FVandrelNpcDefinition> Npcs;
	TMap<FName, FVandrelQuestDefinition> Quests;
	TMap<FName, FVandrelVendorDefinition> Vendors;
	TMap<FName, int32> LootTableRolls; // loot table id to its number of rolls
	TMap<FName, FVandrelChoiceDefinition> Choices;
	TMap<int32, FVandrelQualityRank> QualityRanks;
	// Meaningful only while bHasCraftingQuality.
	FVandrelCraftingQuality CraftingQuality;
	bool bHasCraftingQuality = false;
	FVandrelQualityStatsTable QualityStats;
};
