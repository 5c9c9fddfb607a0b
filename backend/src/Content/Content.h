#pragma once

// The content documents the program serves and whose rows its own rules read
// (bag room, prices, recipes, loot draws, quests), loaded once at start from one
// folder:
//   bundle.json      the content bundle (its "version" is the content version)
//   creation.json    the creation catalogue
//   realms.json      the realm list
//   appearance.json  the appearance catalogue of character-service
//   ecosystem.json   the regions of ecosystem-service and their neighbours
//   patch-notes.json a stand-in of the website's patch-notes feed

#include "Json.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace VandrelBackend
{
class FContent
{
public:
	// False with Error naming the file when a document is missing or unreadable.
	bool Load(const std::string& Folder, std::string& Error);

	int GetVersion() const { return Version; }
	const FJson& GetBundle() const { return Bundle; }
	const FJson& GetCreation() const { return Creation; }
	const FJson& GetRealms() const { return Realms; }
	const FJson& GetAppearance() const { return Appearance; }
	const FJson& GetPatchNotes() const { return PatchNotes; }

	// Rows of the bundle by id (nullptr when there is none).
	const FJson* FindItem(const std::string& Id) const { return Find(Items, Id); }
	const FJson* FindRecipe(const std::string& Id) const { return Find(Recipes, Id); }
	const FJson* FindVendor(const std::string& Id) const { return Find(Vendors, Id); }
	const FJson* FindQuest(const std::string& Id) const { return Find(Quests, Id); }
	const FJson* FindChoice(const std::string& Id) const { return Find(Choices, Id); }
	const FJson* FindLootTable(const std::string& Id) const { return Find(LootTables, Id); }
	const FJson* FindAbility(const std::string& Id) const { return Find(Abilities, Id); }
	const FJson* FindItemSlot(const std::string& Id) const { return Find(ItemSlots, Id); }
	const FJson* FindEcosystemRegion(const std::string& Id) const { return Find(EcosystemRegions, Id); }

	std::optional<double> FindBalance(const std::string& Key) const;
	// The "crafting_quality" balance row's value object, or nullptr.
	const FJson* GetCraftingQuality() const
	{
		return CraftingQuality.is_object() ? &CraftingQuality : nullptr;
	}
	// Whether items of this type carry a quality rank.
	bool TypeCarriesQuality(const std::string& ItemType) const;
	bool HasQualityRank(int Rank) const;
	// The callings an item is restricted to (empty: anyone may wear it).
	std::vector<std::string> CallingsOf(const std::string& ItemId) const;
	// Abilities of a calling in bundle order.
	std::vector<const FJson*> AbilitiesOf(const std::string& CallingId) const;

	bool HasPeople(const std::string& Id) const;
	bool HasCalling(const std::string& Id) const;
	// A region of the creation catalogue or of ecosystem-service; its display name.
	std::optional<std::string> FindRegionName(const std::string& Id) const;
	// The arrival marker a new character of this people starts at.
	std::string ArrivalMarkerFor(const std::string& PeopleId) const;

private:
	static const FJson* Find(const std::map<std::string, FJson>& Rows, const std::string& Id);

	int Version = 0;
	FJson Bundle;
	FJson Creation;
	FJson Realms;
	FJson Appearance;
	FJson PatchNotes;
	FJson CraftingQuality;
	std::map<std::string, FJson> Items, Recipes, Vendors, Quests, Choices, LootTables, Abilities, ItemSlots,
	    EcosystemRegions;
	std::map<std::string, double> Balance;
};
} // namespace VandrelBackend
