/*
 * Loads the game's content from six JSON documents in one folder and answers lookups against it.
 * Load reads the documents, then copies the rows of the main lists into maps keyed by id; it must
 * succeed before the lookups mean anything. Some lookups use those maps, others scan the kept
 * documents, where list order matters or the list is not indexed. Returned row pointers refer to
 * data this object holds, so they must not outlive it or a reload.
 */
#include "Content.h"

#include <fstream>
#include <sstream>

namespace VandrelBackend
{
namespace
{
// Out is assigned only on success; a missing file, broken JSON or a top level that is not an
// object sets Error and leaves Out as it was.
bool ReadDocument(const std::string& Folder, const char* Name, FJson& Out, std::string& Error)
{
	const std::string Path = Folder + "/" + Name;
	std::ifstream Stream(Path, std::ios::binary);
	if (!Stream)
	{
		Error = "the content file " + Path + " cannot be read";
		return false;
	}
	std::stringstream Text;
	Text << Stream.rdbuf();
	std::optional<FJson> Parsed = ParseJson(Text.str());
	if (!Parsed || !Parsed->is_object())
	{
		Error = "the content file " + Path + " is not a JSON object";
		return false;
	}
	Out = std::move(*Parsed);
	return true;
}

// Copies each row of one list into Rows under its id. A missing list is not an error and leaves
// the map as it was.
void Index(const FJson& Document, const char* Member, const char* IdKey, std::map<std::string, FJson>& Rows)
{
	const auto Found = Document.find(Member);
	if (Found == Document.end() || !Found->is_array())
	{
		return;
	}
	for (const FJson& Row : *Found)
	{
		std::string Id = StringOr(Row, IdKey);
		// Rows looked up by "id" may carry "ability_id" instead. The regions list is indexed by
		// "region" and gets no such fallback.
		if (Id.empty() && std::string(IdKey) == "id")
		{
			Id = StringOr(Row, "ability_id");
		}
		if (!Id.empty())
		{
			// emplace does not overwrite, so of two rows with the same id the first one stays.
			Rows.emplace(Id, Row);
		}
	}
}

bool ListHasId(const FJson& Document, const char* Member, const std::string& Id)
{
	const auto Found = Document.find(Member);
	if (Found == Document.end() || !Found->is_array())
	{
		return false;
	}
	for (const FJson& Row : *Found)
	{
		if (StringOr(Row, "id") == Id)
		{
			return true;
		}
	}
	return false;
}
} // namespace

bool FContent::Load(const std::string& Folder, std::string& Error)
{
	FJson Ecosystem;
	// The checks short-circuit: reading stops at the first document that fails, and Error names
	// that one. Documents before it have already been stored, so the object is not to be used
	// after a false.
	if (!ReadDocument(Folder, "bundle.json", Bundle, Error) ||
	    !ReadDocument(Folder, "creation.json", Creation, Error) ||
	    !ReadDocument(Folder, "realms.json", Realms, Error) ||
	    !ReadDocument(Folder, "appearance.json", Appearance, Error) ||
	    !ReadDocument(Folder, "ecosystem.json", Ecosystem, Error) ||
	    !ReadDocument(Folder, "patch-notes.json", PatchNotes, Error))
	{
		return false;
	}
	// The version must be a JSON integer: 7 passes, while "7" and 7.0 are refused.
	if (!Bundle.contains("version") || !Bundle["version"].is_number_integer())
	{
		Error = "the content file " + Folder + "/bundle.json names no whole-number version";
		return false;
	}
	Version = Bundle["version"].get<int>();
	Index(Bundle, "items", "id", Items);
	Index(Bundle, "recipes", "id", Recipes);
	Index(Bundle, "vendors", "id", Vendors);
	Index(Bundle, "quests", "id", Quests);
	Index(Bundle, "choices", "id", Choices);
	Index(Bundle, "loot_tables", "id", LootTables);
	Index(Bundle, "abilities", "id", Abilities);
	Index(Bundle, "item_slots", "id", ItemSlots);
	// Ecosystem is local to Load, so its regions survive only as the copies made here.
	Index(Ecosystem, "regions", "region", EcosystemRegions);
	if (Bundle.contains("balance_config") && Bundle["balance_config"].is_array())
	{
		for (const FJson& Row : Bundle["balance_config"])
		{
			const std::string Key = StringOr(Row, "key");
			// crafting_quality is the one setting kept as an object; other settings must be
			// numbers, and rows that fit neither form are skipped.
			if (Key == "crafting_quality" && Row.contains("value") && Row["value"].is_object())
			{
				CraftingQuality = Row["value"];
			}
			else if (!Key.empty() && Row.contains("value") && Row["value"].is_number())
			{
				// Assignment lets a later row with the same key win, the opposite of Index.
				Balance[Key] = Row["value"].get<double>();
			}
		}
	}
	return true;
}

// A null result means the id is unknown, so callers test it before use.
const FJson* FContent::Find(const std::map<std::string, FJson>& Rows, const std::string& Id)
{
	const auto Found = Rows.find(Id);
	return Found == Rows.end() ? nullptr : &Found->second;
}

// An absent key gives an empty optional, not 0, which lets each caller choose its own default, as
// Characters::Create does with 12 bar slots.
std::optional<double> FContent::FindBalance(const std::string& Key) const
{
	const auto Found = Balance.find(Key);
	return Found == Balance.end() ? std::nullopt : std::optional<double>(Found->second);
}

// Without a crafting_quality setting, no item type carries quality.
bool FContent::TypeCarriesQuality(const std::string& ItemType) const
{
	if (ItemType.empty() || !CraftingQuality.is_object() || !CraftingQuality.contains("types"))
	{
		return false;
	}
	for (const FJson& Type : CraftingQuality["types"])
	{
		if (Type.is_string() && Type.get<std::string>() == ItemType)
		{
			return true;
		}
	}
	return false;
}

// A rank counts only if its row also has a name.
bool FContent::HasQualityRank(int Rank) const
{
	if (!Bundle.contains("item_qualities") || !Bundle["item_qualities"].is_array())
	{
		return false;
	}
	for (const FJson& Row : Bundle["item_qualities"])
	{
		if (IntegerOr(Row, "rank", 0) == Rank && !StringOr(Row, "name").empty())
		{
			return true;
		}
	}
	return false;
}

// Collects the callings linked to an item in bundle order; an item with no links gives an empty
// list.
std::vector<std::string> FContent::CallingsOf(const std::string& ItemId) const
{
	std::vector<std::string> Callings;
	if (Bundle.contains("item_callings") && Bundle["item_callings"].is_array())
	{
		for (const FJson& Row : Bundle["item_callings"])
		{
			if (StringOr(Row, "item_id") == ItemId && !StringOr(Row, "calling_id").empty())
			{
				Callings.push_back(StringOr(Row, "calling_id"));
			}
		}
	}
	return Callings;
}

// Scans the bundle's list instead of the Abilities map, because the map is sorted by id and would
// lose the bundle order that decides the slots of a new character's bar.
std::vector<const FJson*> FContent::AbilitiesOf(const std::string& CallingId) const
{
	std::vector<const FJson*> Found;
	if (Bundle.contains("abilities") && Bundle["abilities"].is_array())
	{
		for (const FJson& Row : Bundle["abilities"])
		{
			if (StringOr(Row, "calling_id") == CallingId)
			{
				Found.push_back(&Row);
			}
		}
	}
	return Found;
}

bool FContent::HasPeople(const std::string& Id) const
{
	return ListHasId(Creation, "peoples", Id);
}

bool FContent::HasCalling(const std::string& Id) const
{
	return ListHasId(Creation, "callings", Id);
}

// The creation document wins over the ecosystem when both know the region. A region without a name
// answers with its id; only an id neither source knows gives nothing.
std::optional<std::string> FContent::FindRegionName(const std::string& Id) const
{
	if (Creation.contains("regions") && Creation["regions"].is_array())
	{
		for (const FJson& Row : Creation["regions"])
		{
			if (StringOr(Row, "id") == Id)
			{
				return StringOr(Row, "name", Id);
			}
		}
	}
	if (const FJson* Region = FindEcosystemRegion(Id))
	{
		return StringOr(*Region, "name", Id);
	}
	return std::nullopt;
}

// The first row with this id decides. An unknown people gives an empty string.
std::string FContent::ArrivalMarkerFor(const std::string& PeopleId) const
{
	if (Creation.contains("peoples") && Creation["peoples"].is_array())
	{
		for (const FJson& Row : Creation["peoples"])
		{
			if (StringOr(Row, "id") == PeopleId)
			{
				return StringOr(Row, "arrival_marker");
			}
		}
	}
	return std::string();
}
} // namespace VandrelBackend
