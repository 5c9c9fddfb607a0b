/*
 * Reads and writes the character rows and the tables keyed by character: balances, loadouts, items
 * and mutations. Routes usually start with Find and hand the resulting FCharacter to StatsOf or
 * AddExperience, which work from that snapshot and do not update it. Stats are computed on demand
 * from level and worn items rather than stored; stats_version is the stored counter that marks a
 * change, raised here when a level is gained. Tuning numbers and item data come from the loaded
 * content.
 */
#include "Characters.h"

#include "Backend.h"

#include <cmath>

namespace VandrelBackend
{
namespace Characters
{
FAnswer NoSuchCharacter()
{
	return FAnswer::Refusal(404, "no_such_character");
}

// Returns nothing both for an unknown id and for a deleted character. The Row calls below read
// columns by their place in this SELECT, so adding or moving a column means renumbering them.
std::optional<FCharacter> Find(FDatabase& Database, const std::string& Id)
{
	FStatement Row =
	    Database.Query("SELECT id, account_id, name, calling_id, people_id, level, experience, "
	                   "stats_version, bag_slots, appearance, "
	                   "appearance_revision, appearance_confirmed_at, arrival_marker, region_id, position_x, "
	                   "position_y, position_z, "
	                   "position_recorded_at FROM characters WHERE id = ? AND deleted_at IS NULL",
	                   Id);
	if (!Row.Step())
	{
		return std::nullopt;
	}
	FCharacter Character;
	Character.Id = Row.Text(0);
	Character.AccountId = Row.Text(1);
	Character.Name = Row.Text(2);
	Character.CallingId = Row.Text(3);
	Character.PeopleId = Row.Text(4);
	Character.Level = Row.Int(5);
	Character.Experience = Row.Int(6);
	Character.StatsVersion = Row.Int(7);
	Character.BagSlots = Row.Int(8);
	// A NULL column leaves Appearance unset, which callers pass on as JSON null.
	if (const std::optional<std::string> Look = Row.OptionalText(9))
	{
		Character.Appearance = ParseJson(*Look);
	}
	Character.AppearanceRevision = Row.Int(10);
	Character.AppearanceConfirmedAt = Row.OptionalText(11);
	Character.ArrivalMarker = Row.Text(12);
	Character.RegionId = Row.OptionalText(13);
	// A position counts only when all three coordinates are stored; a partly filled row reads as
	// no position. PositionOf and Departure's counterpart in the zone routes rely on this.
	if (!Row.IsNull(14) && !Row.IsNull(15) && !Row.IsNull(16))
	{
		Character.X = Row.Real(14);
		Character.Y = Row.Real(15);
		Character.Z = Row.Real(16);
	}
	Character.PositionRecordedAt = Row.OptionalText(17);
	return Character;
}

// Columns left out of the insert, such as stats_version, region_id and the position, take their
// database defaults. The look is stored as JSON text, or NULL when there is none.
void Create(FBackend& Backend, FDatabase& Database, const FNewCharacter& New)
{
	Database.Run(
	    "INSERT INTO characters (id, account_id, name, calling_id, people_id, level, experience, bag_slots, "
	    "appearance, appearance_revision, appearance_confirmed_at, arrival_marker, created_at) "
	    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
	    New.Id, New.AccountId, New.Name, New.CallingId, New.PeopleId, New.Level, New.Experience, New.BagSlots,
	    New.Appearance ? std::optional<std::string>(WriteJson(*New.Appearance)) : std::nullopt,
	    New.AppearanceRevision, New.AppearanceConfirmedAt, New.ArrivalMarker, Backend.GetClock().NowMs());
	Database.Run("INSERT INTO balances (character_id, copper) VALUES (?, ?)", New.Id, New.Copper);
	// The calling's abilities fill the bar from its first slot, in bundle order.
	const long long BarSlots =
	    std::llround(Backend.GetContent().FindBalance("combat_action_bar_slots").value_or(12.0));
	// Slots count from 0, so a bar of 12 fills 0 to 11 and further abilities are left off. A
	// calling without abilities gets no loadout rows.
	long long SlotNo = 0;
	for (const FJson* Ability : Backend.GetContent().AbilitiesOf(New.CallingId))
	{
		if (SlotNo >= BarSlots)
		{
			break;
		}
		// The id may stand under either key, the same fallback the content index uses for its
		// rows.
		const std::string AbilityId = StringOr(*Ability, "id", StringOr(*Ability, "ability_id"));
		Database.Run("INSERT INTO loadouts (character_id, slot_no, ability_id) VALUES (?, ?, ?)", New.Id,
		             SlotNo++, AbilityId);
	}
}

// Starts from base values and adds each worn item's numbers. At level 5 health starts at 180; a
// worn item with health 15 makes it 195.
FJson StatsOf(FBackend& Backend, FDatabase& Database, const FCharacter& Character)
{
	FJson Values = FJson::object();
	Values["health"] = 80.0 + 20.0 * static_cast<double>(Character.Level);
	Values["stamina"] = 100.0;
	Values["focus"] = 100.0;
	Values["weave"] = 100.0;
	// The fixed order keeps the floating-point sums the same from one call to the next.
	FStatement Worn = Database.Query("SELECT item_id, quality FROM items WHERE character_id = ? AND "
	                                 "worn_slot_id IS NOT NULL ORDER BY worn_slot_id",
	                                 Character.Id);
	while (Worn.Step())
	{
		// An item the content no longer knows adds nothing and does not fail the sheet.
		const FJson* Item = Backend.GetContent().FindItem(Worn.Text(0));
		if (Item == nullptr)
		{
			continue;
		}
		// A quality's own stats replace the item's plain ones.
		const std::string Rank = std::to_string(Worn.Int(1));
		const FJson* Stats = nullptr;
		// Quality 3 looks for the key "3" in quality_stats. Quality 1, or a rank without an entry,
		// falls back to the plain stats.
		if (Worn.Int(1) > 1 && Item->contains("quality_stats") && (*Item)["quality_stats"].contains(Rank))
		{
			Stats = &(*Item)["quality_stats"][Rank];
		}
		else if (Item->contains("stats"))
		{
			Stats = &(*Item)["stats"];
		}
		if (Stats == nullptr || !Stats->is_object())
		{
			continue;
		}
		for (auto Stat = Stats->begin(); Stat != Stats->end(); ++Stat)
		{
			// Durability is the item's wear, not a stat of the one who wears it.
			if (Stat.value().is_number() && Stat.key() != "durability")
			{
				// A stat with no base value starts from 0, so items can bring in new stat names.
				const double Held = Values.contains(Stat.key()) ? Values[Stat.key()].get<double>() : 0.0;
				Values[Stat.key()] = Held + Stat.value().get<double>();
			}
		}
	}
	return Values;
}

// The increment happens inside the database, not on a value read earlier. An unknown character
// gives 0.
long long BumpStatsVersion(FDatabase& Database, const std::string& CharacterId)
{
	Database.Run("UPDATE characters SET stats_version = stats_version + 1 WHERE id = ?", CharacterId);
	return Database.ScalarInt("SELECT stats_version FROM characters WHERE id = ?", CharacterId).value_or(0);
}

// With exponent 1.5, level 3 begins at 100 x 2^1.5 = 282.8, cut to 282.
long long LevelFloor(long long Level, double Exponent)
{
	if (Level <= 1)
	{
		return 0;
	}
	return static_cast<long long>(100.0 * std::pow(static_cast<double>(Level - 1), Exponent));
}

// The new total is built on Character.Experience and written as an absolute value, so pass a
// freshly read character. Negative amounts count as 0.
FExperienceResult AddExperience(FBackend& Backend, FDatabase& Database, const FCharacter& Character,
                                long long Amount)
{
	FExperienceResult Result;
	Result.Experience = Character.Experience + std::max(0LL, Amount);
	Result.Level = Character.Level;
	const double Exponent = Backend.GetContent().FindBalance("xp_curve_exponent").value_or(0.0);
	const long long Cap = std::llround(Backend.GetContent().FindBalance("level_cap").value_or(0.0));
	// Without a positive exponent and a cap of at least 1, experience still accrues but the level
	// stays put.
	if (Exponent > 0.0 && Cap >= 1)
	{
		// One award can cross several levels. With exponent 2 and a cap above 3, 450 experience at
		// level 1 passes 100 and 400 but not 900, ending at level 3.
		while (Result.Level < Cap && Result.Experience >= LevelFloor(Result.Level + 1, Exponent))
		{
			++Result.Level;
		}
	}
	Result.bLevelled = Result.Level != Character.Level;
	Database.Run("UPDATE characters SET experience = ?, level = ? WHERE id = ?", Result.Experience,
	             Result.Level, Character.Id);
	// The version rises once per award, however many levels were gained.
	if (Result.bLevelled)
	{
		BumpStatsVersion(Database, Character.Id);
	}
	return Result;
}

long long RecordMutation(FBackend& Backend, FDatabase& Database, const std::string& CharacterId,
                         const std::string& Operation, long long DeltaCopper, const FJson& Reference)
{
	Database.Run("INSERT INTO mutations (character_id, operation, delta_copper, reference, created_at) "
	             "VALUES (?, ?, ?, ?, ?)",
	             CharacterId, Operation, DeltaCopper, WriteJson(Reference), Backend.GetClock().NowMs());
	// Must directly follow the insert, because another insert on this connection would replace the
	// id.
	return Database.LastInsertId();
}

// A character without a balance row reads as 0 copper, the same as an empty purse.
long long BalanceOf(FDatabase& Database, const std::string& CharacterId)
{
	return Database.ScalarInt("SELECT copper FROM balances WHERE character_id = ?", CharacterId).value_or(0);
}
} // namespace Characters
} // namespace VandrelBackend
