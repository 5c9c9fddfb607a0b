#pragma once

// The content of the marsh test map's tests: creature rows and a dezazar spawn
// table over the fixture bundle, as content-service would publish them.

#include "VandrelZoneWorld.h"

#include <string>
#include <vector>

namespace VandrelMarsh
{
struct FKind
{
	std::string Id;
	std::string Density;
};

// The seven kinds of the marsh, in the table's order, with their densities.
inline std::vector<FKind> MarshKinds(const std::string& Every = "")
{
	std::vector<FKind> Kinds = {{"dimmsnok", "6.0"},    {"karrhare", "4.7478"}, {"myrvarg", "4.9749"},
	                            {"savkryp", "6.0"},     {"savlo", "4.3852"},    {"sumpbjorn", "1.2"},
	                            {"sumphjort", "5.0907"}};
	if (!Every.empty())
	{
		for (FKind& Kind : Kinds)
		{
			Kind.Density = Kind.Id == "sumpbjorn" ? "1.2" : Every;
		}
	}
	return Kinds;
}

// A creature row; Stats is the JSON of its stats.
inline std::string CreatureRow(const std::string& Id,
                               const std::string& Stats = R"({"health": 70, "speed": 300})",
                               const std::string& Profile = "flee")
{
	return R"({"id": ")" + Id + R"(", "name": ")" + Id + R"(", "species_id": ")" + Id +
	       R"(", "level_min": 2, "level_max": 6, "stats": )" + Stats + R"(, "ai_profile": ")" + Profile +
	       R"(", "mesh_ref": null, "is_elite": false, "is_world_boss": false, )"
	       R"("loot_table_ids": []})";
}

// Replaces the array under Key of a bundle's text with Items.
inline void ReplaceArray(std::string& Bundle, const std::string& Key, const std::string& Items)
{
	const std::string Mark = "\"" + Key + "\": [";
	const size_t From = Bundle.find(Mark) + Mark.size();
	size_t At = From;
	for (int Depth = 1; Depth > 0; ++At)
	{
		Depth += Bundle[At] == '[' ? 1 : Bundle[At] == ']' ? -1 : 0;
	}
	Bundle.replace(From, At - 1 - From, Items);
}

// The fixture bundle as Version with the cap row (when given), Creatures for
// its creature rows and a dezazar table of Kinds last changed at Tick.
inline std::string MarshBundle(int32 Version, const std::string& Cap, const std::vector<FKind>& Kinds,
                               const std::vector<std::string>& Creatures, int64 Tick = 1204,
                               std::vector<std::pair<std::string, std::string>> Rows = {})
{
	if (!Cap.empty())
	{
		Rows.push_back({"creature_spawn_cap_per_zone", Cap});
	}
	std::string Bundle = BundleWith(Version, Rows);
	std::string Rows_;
	for (const std::string& Creature : Creatures)
	{
		Rows_ += (Rows_.empty() ? "" : ",") + Creature;
	}
	ReplaceArray(Bundle, "creatures", Rows_);
	std::string Entries;
	for (const FKind& Kind : Kinds)
	{
		Entries += std::string(Entries.empty() ? "" : ",") + R"({"creature_id": ")" + Kind.Id +
		           R"(", "density": )" + Kind.Density +
		           R"(, "group_min": 1, "group_max": 3, "updated_by_tick": )" + std::to_string(Tick) + "}";
	}
	ReplaceArray(Bundle, "spawn_tables", R"({"region_id": "dezazar", "entries": [)" + Entries + "]}");
	return Bundle;
}

inline std::vector<std::string> RowsOf(const std::vector<FKind>& Kinds)
{
	std::vector<std::string> Rows;
	for (const FKind& Kind : Kinds)
	{
		Rows.push_back(CreatureRow(Kind.Id));
	}
	return Rows;
}
} // namespace VandrelMarsh
