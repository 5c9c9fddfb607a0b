// libFuzzer target for the content bundle's row readers: any document, and any
// array given as every member of a bundle, must be read or refused without a
// crash, a leak or undefined behaviour, and what is read must keep the orders
// and bounds the rows promise.

#include "Serialization/JsonSerializer.h"
#include "VandrelAbilityRows.h"
#include "VandrelBalanceConfig.h"
#include "VandrelChoiceRows.h"
#include "VandrelCreatureRows.h"
#include "VandrelEquipmentBundle.h"
#include "VandrelItemRows.h"
#include "VandrelPeopleRows.h"
#include "VandrelQualityBundle.h"
#include "VandrelRecipeRows.h"
#include "VandrelVendorRows.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
// A bundle member left out of this list is not filled from a top-level array, and its elements are
// not handed to the one-row readers.
const TCHAR* const Members[] = {
    TEXT("items"),   TEXT("item_callings"),  TEXT("item_qualities"), TEXT("creatures"), TEXT("spawn_tables"),
    TEXT("recipes"), TEXT("balance_config"), TEXT("abilities"),      TEXT("rarities"),  TEXT("item_slots"),
    TEXT("npcs"),    TEXT("quests"),         TEXT("vendors"),        TEXT("choices"),   TEXT("loot_tables")};

// Aborts instead of returning, so that libFuzzer records a broken promise as a crash together with
// the input that caused it.
void Check(bool bHolds)
{
	if (!bHolds)
	{
		std::abort();
	}
}

// Items must be read first: ApplyItemCallings changes the map in place and ParseVendors takes it
// as an argument further down.
void ReadEveryRow(const TSharedPtr<FJsonObject>& Bundle)
{
	using namespace VandrelContent;
	TMap<FName, FVandrelItem> Items;
	ParseItems(Bundle, 89, Items);
	ApplyItemCallings(Bundle, Items);
	for (const auto& Item : Items)
	{
		for (const auto& Level : Item.Value.ItemLevels)
		{
			Check(Level.Key >= 1);
		}
	}

	TMap<int32, FVandrelRankWords> Words;
	ParseQualityRankWords(Bundle, Words);
	for (const auto& Word : Words)
	{
		Check(Word.Key >= 1 && !Word.Value.Name.IsEmpty() && !Word.Value.Numeral.IsEmpty());
	}

	TMap<FName, FVandrelCreatureDefinition> Creatures;
	int32 WithoutLootTables = 0;
	// The count of creatures without loot tables is taken because the reader asks for it; its
	// value is not checked.
	ParseCreatures(Bundle, Creatures, WithoutLootTables);
	TMap<FName, FVandrelSpawnTable> SpawnTables;
	ParseSpawnTables(Bundle, 89, SpawnTables);

	TMap<FName, FVandrelRecipe> Recipes;
	ParseRecipes(Bundle, 89, Recipes);
	TMap<FName, double> Numbers;
	ParseBalanceConfig(Bundle, Numbers);

	TMap<FName, FVandrelAbility> Abilities;
	ParseAbilities(Bundle, 89, Abilities);
	for (const auto& Ability : Abilities)
	{
		Check(!Ability.Key.IsNone());
	}

	TMap<FName, FVandrelRarity> Rarities;
	ParseRarities(Bundle, Rarities);
	for (const auto& Rarity : Rarities)
	{
		const FLinearColor& Colour = Rarity.Value.Colour;
		// A NaN channel fails these comparisons too, so it aborts just as an out-of-range one
		// does. Alpha must be exactly 1.
		Check(Colour.R >= 0.0f && Colour.R <= 1.0f && Colour.G >= 0.0f && Colour.G <= 1.0f &&
		      Colour.B >= 0.0f && Colour.B <= 1.0f && Colour.A == 1.0f);
	}
	TMap<FName, FVandrelItemSlot> Slots;
	ParseItemSlots(Bundle, Slots);

	TMap<FName, FVandrelNpcDefinition> Npcs;
	ParseNpcs(Bundle, 89, Npcs);
	TMap<FName, FVandrelQuestDefinition> Quests;
	ParseQuests(Bundle, 89, Quests);
	for (const auto& Quest : Quests)
	{
		for (int32 Index = 1; Index < Quest.Value.Steps.Num(); ++Index)
		{
			// Equal step numbers may stand side by side: 1, 2, 2 passes and 2, 1 aborts. The loop
			// starts at 1, so a quest with no step or one step has nothing to compare.
			Check(Quest.Value.Steps[Index - 1].StepNo <= Quest.Value.Steps[Index].StepNo);
		}
	}

	TMap<FName, FVandrelVendorDefinition> Vendors;
	ParseVendors(Bundle, 89, Items, Vendors);
	// A second run with no known items, into the map the first run filled. The stock order is
	// checked once, on what stands after both.
	ParseVendors(Bundle, 89, TMap<FName, FVandrelItem>(), Vendors);
	for (const auto& Vendor : Vendors)
	{
		for (int32 Index = 1; Index < Vendor.Value.Stock.Num(); ++Index)
		{
			Check(Vendor.Value.Stock[Index - 1].SortOrder <= Vendor.Value.Stock[Index].SortOrder);
		}
	}
	TMap<FName, FVandrelChoiceDefinition> Choices;
	ParseChoices(Bundle, 89, Choices);
	for (const auto& Choice : Choices)
	{
		Check(!Choice.Value.NpcId.IsNone());
	}

	TMap<int32, FVandrelQualityRank> Ranks;
	ParseQualityRanks(Bundle, Ranks);
	FVandrelCraftingQuality Quality;
	FString Fault;
	// The result and the fault text must agree: true comes with an empty Fault, false with a
	// reason in it.
	if (ParseCraftingQuality(Bundle, Quality, Fault))
	{
		Check(Fault.IsEmpty() && Quality.MasteryMargin >= 1);
		for (const auto& Price : Quality.Price)
		{
			// No price may stand under key 1, and a price of 0 is as wrong as a negative one.
			Check(Price.Key > 1 && Price.Value > 0);
		}
	}
	else
	{
		Check(!Fault.IsEmpty());
	}
	FVandrelQualityStatsTable Stats;
	ParseQualityStats(Bundle, Stats);
	TMap<FName, int32> Rolls;
	ParseLootTables(Bundle, Rolls);
	for (const auto& Roll : Rolls)
	{
		Check(Roll.Value >= 1);
	}
}

// The one-row readers over every object element of every array.
void ReadEveryElement(const TSharedPtr<FJsonObject>& Bundle)
{
	for (const TCHAR* Member : Members)
	{
		const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
		if (!Bundle->TryGetArrayField(Member, Array))
		{
			continue;
		}
		for (const TSharedPtr<FJsonValue>& Element : *Array)
		{
			TSharedPtr<FJsonObject> Row;
			// Null entries and those that are not objects are skipped, because the readers below
			// dereference Row.
			if (!Element.IsValid() || Element->Type != EJson::Object || !Element->TryGetObject(Row) || !Row)
			{
				continue;
			}
			for (const bool bAllowText : {true, false})
			{
				FVandrelAbility Ability;
				FString Reason;
				// Ability and Reason are new for each setting, so a reason left by the first round
				// cannot spoil the second. Success must mean an empty Reason, and failure a filled
				// one.
				Check(VandrelContent::ParseAbility(Row, 0, bAllowText, Ability, Reason) == Reason.IsEmpty());
			}
			TMap<int32, int32> Levels;
			// The count returned must match the map, so a level given twice in one row may be
			// counted only once.
			Check(VandrelContent::ParseItemLevels(*Row, Levels) == Levels.Num());
			VandrelContent::ReadStatMap(*Row, TEXT("stats"));
			TArray<FName> Ids;
			VandrelContent::ParseLootTableIds(Row, Ids);
			FVandrelCreatureDefinition Creature;
			VandrelContent::ReadCreature(*Row, Creature);
			VandrelContent::ReadSpawnTable(*Row, 89);
			FVandrelCraftingQuality Quality;
			FString Fault;
			// Both members are read into the same weights with the same Fault; neither is checked,
			// as only a crash or a leak counts here.
			for (const TCHAR* Weights : {TEXT("weights_at_rung"), TEXT("weights_at_mastery")})
			{
				VandrelContent::ReadRankWeights(*Row, Weights, Quality.WeightsAtRung, Fault);
			}
		}
	}
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	// The input has no terminating NUL and may hold zero bytes, so it is copied by its length.
	const std::string Text(reinterpret_cast<const char*>(Data), Size);
	TSharedPtr<FJsonValue> Value;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::CreateFromUtf8(Text), Value) || !Value.IsValid())
	{
		return 0;
	}
	TSharedPtr<FJsonObject> Bundle;
	if (Value->Type == EJson::Object)
	{
		Value->TryGetObject(Bundle);
	}
	else if (Value->Type == EJson::Array)
	{
		// An array stands for every member at once, so that short inputs reach
		// the rows.
		Bundle = MakeShared<FJsonObject>();
		for (const TCHAR* Member : Members)
		{
			Bundle->SetField(Member, Value);
		}
	}
	// A document that is a bare number, string, boolean or null leaves Bundle empty and ends here.
	if (!Bundle.IsValid())
	{
		return 0;
	}
	ReadEveryRow(Bundle);
	ReadEveryElement(Bundle);
	return 0;
}
