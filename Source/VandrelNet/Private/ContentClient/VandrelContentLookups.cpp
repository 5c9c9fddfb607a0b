/*
 * Answers queries about the held content by copying rows out of Caches, without sending a request
 * or changing the client. Most lookups go through CopyRow, which probes a map by key, while the
 * vendor search by person, the crafting quality and the quality stats have their own paths. A
 * false return means no row was found and the caller's output is left as it was. Because rows are
 * copied, a caller's result outlives the replacement of the caches by a later bundle.
 */
#include "VandrelContentClient.h"

namespace
{
// One hash probe; the whole row is copied out only on a hit.
template <typename KeyType, typename RowType>
bool CopyRow(const TMap<KeyType, RowType>& Cache, const KeyType& Key, RowType& Out)
{
	const RowType* Row = Cache.Find(Key);
	if (Row == nullptr)
	{
		return false;
	}
	Out = *Row;
	return true;
}
} // namespace

bool UVandrelContentClient::FindAbility(FName AbilityId, FVandrelAbility& OutAbility) const
{
	return CopyRow(Caches.Abilities, AbilityId, OutAbility);
}

bool UVandrelContentClient::FindBalanceNumber(FName Key, double& OutValue) const
{
	return CopyRow(Caches.BalanceNumbers, Key, OutValue);
}

bool UVandrelContentClient::FindCreature(FName CreatureId, FVandrelCreatureDefinition& OutCreature) const
{
	return CopyRow(Caches.Creatures, CreatureId, OutCreature);
}

bool UVandrelContentClient::FindItem(FName ItemId, FVandrelItem& OutItem) const
{
	return CopyRow(Caches.Items, ItemId, OutItem);
}

bool UVandrelContentClient::FindItemSlot(FName SlotId, FVandrelItemSlot& OutSlot) const
{
	return CopyRow(Caches.ItemSlots, SlotId, OutSlot);
}

bool UVandrelContentClient::FindNpc(FName NpcId, FVandrelNpcDefinition& OutNpc) const
{
	return CopyRow(Caches.Npcs, NpcId, OutNpc);
}

bool UVandrelContentClient::FindQuest(FName QuestId, FVandrelQuestDefinition& OutQuest) const
{
	return CopyRow(Caches.Quests, QuestId, OutQuest);
}

bool UVandrelContentClient::FindRarity(FName RarityId, FVandrelRarity& OutRarity) const
{
	return CopyRow(Caches.Rarities, RarityId, OutRarity);
}

bool UVandrelContentClient::FindRecipe(FName RecipeId, FVandrelRecipe& OutRecipe) const
{
	return CopyRow(Caches.Recipes, RecipeId, OutRecipe);
}

bool UVandrelContentClient::FindSpawnTable(FName RegionId, FVandrelSpawnTable& OutTable) const
{
	return CopyRow(Caches.SpawnTables, RegionId, OutTable);
}

bool UVandrelContentClient::FindVendor(FName VendorId, FVandrelVendorDefinition& OutVendor) const
{
	return CopyRow(Caches.Vendors, VendorId, OutVendor);
}

bool UVandrelContentClient::FindVendorForNpc(FName NpcId, FVandrelVendorDefinition& OutVendor) const
{
	// Without this, asking for no one would match a vendor whose own NpcId is None.
	if (NpcId.IsNone())
	{
		return false;
	}
	// There is no index by person: every counter is looked at, and the choice
	// does not depend on the map's order.
	const FVandrelVendorDefinition* Chosen = nullptr;
	for (const auto& Entry : Caches.Vendors)
	{
		const FVandrelVendorDefinition& Vendor = Entry.Value;
		// Among several vendors with the same person, the one whose id comes first in text order
		// wins. LexicalLess compares the names as text, so with "stall_b" and "stall_a" the answer
		// is "stall_a" whichever is visited first.
		if (Vendor.NpcId == NpcId && (Chosen == nullptr || Vendor.Id.LexicalLess(Chosen->Id)))
		{
			Chosen = &Vendor;
		}
	}
	if (Chosen == nullptr)
	{
		return false;
	}
	OutVendor = *Chosen;
	return true;
}

bool UVandrelContentClient::FindChoice(FName ChoiceId, FVandrelChoiceDefinition& OutChoice) const
{
	return CopyRow(Caches.Choices, ChoiceId, OutChoice);
}

bool UVandrelContentClient::FindLootTableRolls(FName LootTableId, int32& OutRolls) const
{
	return CopyRow(Caches.LootTableRolls, LootTableId, OutRolls);
}

bool UVandrelContentClient::FindRankWords(int32 Rank, FVandrelRankWords& OutWords) const
{
	return CopyRow(Caches.QualityRankWords, Rank, OutWords);
}

bool UVandrelContentClient::FindRankRow(int32 Rank, FVandrelQualityRank& OutRow) const
{
	return CopyRow(Caches.QualityRanks, Rank, OutRow);
}

bool UVandrelContentClient::GetCraftingQuality(FVandrelCraftingQuality& OutQuality) const
{
	// The flag decides, because CraftingQuality is a plain value and would otherwise be handed out
	// with its defaults when the bundle carried none.
	if (!Caches.bHasCraftingQuality)
	{
		return false;
	}
	OutQuality = Caches.CraftingQuality;
	return true;
}

bool UVandrelContentClient::FindQualityStats(FName ItemId, int32 Rank, TMap<FName, float>& OutStats) const
{
	// Two probes, first by item and then by rank. An unknown item and a known item without that
	// rank give the same false.
	const TMap<int32, TMap<FName, float>>* Ranks = Caches.QualityStats.Find(ItemId);
	const TMap<FName, float>* Stats = Ranks != nullptr ? Ranks->Find(Rank) : nullptr;
	if (Stats == nullptr)
	{
		return false;
	}
	// Skips the copy when OutStats is the held map itself, where there is nothing to do.
	if (Stats != &OutStats)
	{
		OutStats = *Stats;
	}
	return true;
}
