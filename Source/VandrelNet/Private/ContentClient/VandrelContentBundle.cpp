// The content bundle document: every array read, in a fixed order, into a
// fresh set of caches, then taken whole or kept out whole.

#include "Dom/JsonObject.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "VandrelAbilityRows.h"
#include "VandrelBalanceConfig.h"
#include "VandrelChoiceRows.h"
#include "VandrelContentClient.h"
#include "VandrelCreatureRows.h"
#include "VandrelEquipmentBundle.h"
#include "VandrelItemRows.h"
#include "VandrelNetLog.h"
#include "VandrelPeopleRows.h"
#include "VandrelQualityBundle.h"
#include "VandrelRecipeRows.h"
#include "VandrelVendorRows.h"

#include <utility>

namespace
{
// "no A and no B", "no A" or "no B" for the arrays that are missing.
FString MissingPair(bool bHasFirst, const TCHAR* First, bool bHasSecond, const TCHAR* Second)
{
	// At least one flag must be false when this is called. With both missing the text names both,
	// such as "no rarities and no item_slots". With only the first present it names the second,
	// and otherwise the first. If both were present it would still say that the second is missing,
	// so the callers test the flags first.
	if (!bHasFirst && !bHasSecond)
	{
		return FString::Printf(TEXT("no %s and no %s"), First, Second);
	}
	return FString::Printf(TEXT("no %s"), bHasFirst ? Second : First);
}

// Reads every member of the document into New and says on the way what the
// world will lack. Returns the document's version.
int32 ReadBundle(const TSharedPtr<FJsonObject>& Bundle, FVandrelContentCaches& New)
{
	using namespace VandrelContent;
	// Read ahead of the arrays because several readers take the version as an argument and the log
	// lines below quote it.
	const int32 Version = Bundle->GetIntegerField(TEXT("version"));

	ParseItems(Bundle, Version, New.Items);
	// Has to follow ParseItems, since it works on the rows already in New.Items. A false return
	// means the array is absent, which costs the callings and leaves the items in place.
	if (!ApplyItemCallings(Bundle, New.Items))
	{
		UE_LOG(
		    LogVandrelNet, Log,
		    TEXT("content version %d carries no item_callings array; it was cut before the character pane's "
		         "slice A, so no tooltip names a Calling"),
		    Version);
	}
	ParseQualityRankWords(Bundle, New.QualityRankWords);
	// Filled by ParseCreatures here and not looked at until the loot check near the end, where it
	// decides whether a gap is reported.
	int32 CreaturesWithoutLoot = 0;
	ParseCreatures(Bundle, New.Creatures, CreaturesWithoutLoot);
	ParseSpawnTables(Bundle, Version, New.SpawnTables);
	ParseRecipes(Bundle, Version, New.Recipes);
	ParseBalanceConfig(Bundle, New.BalanceNumbers);

	if (!ParseAbilities(Bundle, Version, New.Abilities))
	{
		UE_LOG(LogVandrelNet, Warning,
		       TEXT("content version %d carries no abilities array; every cast on this zone is refused "
		            "unknown_ability until the bundle carries one"),
		       Version);
	}
	// Both readers run before either result is tested. Written as one condition with ||, a missing
	// rarities array would stop the item slots from being read at all.
	const bool bRarities = ParseRarities(Bundle, New.Rarities);
	const bool bItemSlots = ParseItemSlots(Bundle, New.ItemSlots);
	if (!bRarities || !bItemSlots)
	{
		UE_LOG(
		    LogVandrelNet, Warning,
		    TEXT(
		        "content version %d carries %s; it was cut before content-service served them (the "
		        "item-stats pair), so item names draw in the authored ink and tooltips name no tier or slot"),
		    Version, *MissingPair(bRarities, TEXT("rarities"), bItemSlots, TEXT("item_slots")));
	}
	// Kept in two flags for the same reason as the rarities pair: quests are read even when there
	// are no npcs, and one warning covers both.
	const bool bNpcs = ParseNpcs(Bundle, Version, New.Npcs);
	const bool bQuests = ParseQuests(Bundle, Version, New.Quests);
	if (!bNpcs || !bQuests)
	{
		UE_LOG(LogVandrelNet, Warning,
		       TEXT("content version %d carries %s; it was cut before content-service served them (the first "
		            "hour's arc A), so this zone stands no person up and offers no quest"),
		       Version, *MissingPair(bNpcs, TEXT("npcs"), bQuests, TEXT("quests")));
	}
	// Takes New.Items as well as the document, so it must stay below ParseItems or it would be
	// handed an empty item map.
	if (!ParseVendors(Bundle, Version, New.Items, New.Vendors))
	{
		UE_LOG(
		    LogVandrelNet, Warning,
		    TEXT("content version %d carries no vendors array; it was cut before content-service served them "
		         "(copper's arc B), so no counter opens on this zone and no conversation offers TRADE"),
		    Version);
	}
	if (ParseChoices(Bundle, Version, New.Choices))
	{
		UE_LOG(LogVandrelNet, Log, TEXT("content version %d: %d choice(s)"), Version, New.Choices.Num());
	}
	else
	{
		UE_LOG(
		    LogVandrelNet, Log,
		    TEXT("content version %d carries no choices array; it was cut before M1-29, so no person on this "
		         "zone asks a choice"),
		    Version);
	}

	const bool bQualityRanks = ParseQualityRanks(Bundle, New.QualityRanks);
	FString CraftingFault;
	// The result is stored beside the value, because GetCraftingQuality uses this flag to tell a
	// value that was read from one left at its defaults. CraftingFault is quoted just when the
	// read fails.
	New.bHasCraftingQuality = ParseCraftingQuality(Bundle, New.CraftingQuality, CraftingFault);
	ParseQualityStats(Bundle, New.QualityStats);
	const FString Crafting = New.bHasCraftingQuality
	                             ? FString(TEXT("crafting_quality read"))
	                             : FString::Printf(TEXT("no crafting_quality (%s)"), *CraftingFault);
	UE_LOG(LogVandrelNet, Log,
	       TEXT("content version %d: %d item quality row(s), %s, %d item(s) with quality stats"), Version,
	       New.QualityRanks.Num(), *Crafting, New.QualityStats.Num());
	if (!bQualityRanks)
	{
		UE_LOG(
		    LogVandrelNet, Log,
		    TEXT("content version %d carries no item_qualities array; it was cut before crafting quality's "
		         "Q-A, so every object reads Standard and a rank is drawn by its numeral alone"),
		    Version);
	}

	// An empty LootGap means there is nothing to report. A missing loot_tables array takes
	// precedence over the creature count: with no array and 3 creatures lacking ids, the warning
	// speaks of the array alone. With the array present and the same 3 creatures, it says "3
	// creature row(s) without loot_table_ids".
	FString LootGap;
	if (!ParseLootTables(Bundle, New.LootTableRolls))
	{
		LootGap = TEXT("no loot_tables array");
	}
	else if (CreaturesWithoutLoot > 0)
	{
		LootGap = FString::Printf(TEXT("%d creature row(s) without loot_table_ids"), CreaturesWithoutLoot);
	}
	if (!LootGap.IsEmpty())
	{
		UE_LOG(
		    LogVandrelNet, Warning,
		    TEXT("content version %d carries %s; it was cut before content-service served what a death draws "
		         "against (loot arc 2), so this zone rolls no loot and leaves no corpse"),
		    Version, *LootGap);
	}
	return Version;
}
} // namespace

namespace VandrelContent
{
// Ends the exchange that Refresh began, so each return below clears bVersionInFlight and sets a
// service state. The held caches are not touched until the new set has been read and found to hold
// something.
void ParseBundle(UVandrelContentClient& Client, const FString& Body)
{
	TSharedPtr<FJsonObject> Bundle;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Body), Bundle) || !Bundle.IsValid())
	{
		UE_LOG(LogVandrelNet, Warning, TEXT("content bundle was not JSON"));
		// Cleared before the state is broadcast, so a listener may call Refresh from its handler
		// and have it accepted.
		Client.bVersionInFlight = false;
		Client.SetServiceState(EVandrelServiceState::Unreachable);
		return;
	}

	// A local set, so a document turned down further on leaves the lookups answering from the held
	// one.
	FVandrelContentCaches New;
	const int32 Version = ReadBundle(Bundle, New);

	// Counted after the readers ran: arrays whose every row was skipped count as none.
	if (New.Items.IsEmpty() && New.Creatures.IsEmpty() && New.SpawnTables.IsEmpty())
	{
		// Client.ContentVersion is still the held version at this point, which is why the message
		// can give both numbers.
		UE_LOG(LogVandrelNet, Warning,
		       TEXT("content version %d parsed as JSON and holds no item, creature or spawn table; keeping "
		            "version "
		            "%d rather than emptying the cache"),
		       Version, Client.ContentVersion);
		Client.bVersionInFlight = false;
		Client.SetServiceState(EVandrelServiceState::Unreachable);
		return;
	}

	// Taken whatever its version: an older or the same bundle replaces the held one too.
	Client.Caches = std::move(New);
	// The version changes together with the caches and ahead of both broadcasts, so a listener
	// sees a number that matches the rows it looks up.
	Client.ContentVersion = Version;
	Client.bVersionInFlight = false;
	Client.SetServiceState(EVandrelServiceState::Reachable);
	// The counts come from the client's caches, since New has been moved from and its maps can no
	// longer be relied on.
	const FVandrelContentCaches& Held = Client.Caches;
	UE_LOG(
	    LogVandrelNet, Log,
	    TEXT(
	        "content version %d: %d items, %d creatures, %d spawn tables, %d recipes, %d balance numbers, %d "
	        "rarities, %d item slots, %d people, %d quests, %d abilities, %d vendors"),
	    Client.ContentVersion, Held.Items.Num(), Held.Creatures.Num(), Held.SpawnTables.Num(),
	    Held.Recipes.Num(), Held.BalanceNumbers.Num(), Held.Rarities.Num(), Held.ItemSlots.Num(),
	    Held.Npcs.Num(), Held.Quests.Num(), Held.Abilities.Num(), Held.Vendors.Num());
	// Sent last, when the caches, version, flag and state are all in place. Listeners can look
	// rows up or start another Refresh at once.
	Client.OnContentReady.Broadcast(Client.ContentVersion);
}
} // namespace VandrelContent
