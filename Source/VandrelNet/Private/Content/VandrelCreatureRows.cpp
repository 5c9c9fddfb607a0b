/*
 * Reads creature kinds, spawn tables and loot table rolls from three separate arrays of the
 * bundle. The creature and spawn parsers hand each object to a one-row reader and file the result
 * under the id it carries, while the loot table parser checks its rows itself. Results are added
 * to the caller's maps without emptying them, and a later row of one key replaces the earlier.
 * Creature and spawn rows are kept even when fields are missing; loot tables without usable rolls
 * are not.
 */
#include "VandrelCreatureRows.h"

#include "VandrelContentRead.h"
#include "VandrelItemRows.h"
#include "VandrelNetLog.h"

#include <cmath>

using namespace VandrelContentRead;

namespace VandrelContent
{
bool ReadCreature(const FJsonObject& Row, FVandrelCreatureDefinition& OutCreature)
{
	// Built aside and moved out whole at the end, so nothing OutCreature held before shows through
	// where the row lacks a member.
	FVandrelCreatureDefinition Creature;
	Creature.Id = NameOf(Row.GetStringField(TEXT("id")));
	Creature.DisplayName = FText::FromString(Row.GetStringField(TEXT("name")));
	Creature.SpeciesId = ReadName(Row, TEXT("species_id"));
	// The struct's own default is passed as the fallback, so changing it there also changes what a
	// missing member reads as.
	Creature.LevelMin = ReadInt32(Row, TEXT("level_min"), Creature.LevelMin);
	Creature.LevelMax = ReadInt32(Row, TEXT("level_max"), Creature.LevelMax);
	Creature.Stats = ReadStatMap(Row, TEXT("stats"));
	Creature.AiProfile = ReadName(Row, TEXT("ai_profile"));
	Creature.MeshRef = ReadPath(Row, TEXT("mesh_ref"));
	Creature.bIsElite = ReadFlag(Row, TEXT("is_elite"), Creature.bIsElite);
	Creature.bIsWorldBoss = ReadFlag(Row, TEXT("is_world_boss"), Creature.bIsWorldBoss);
	// The answer tells a missing array from an empty one: both leave LootTableIds empty, but only
	// the missing one makes ReadCreature return false.
	const bool bHasLootTableIds = ParseLootTableIds(Row, Creature.LootTableIds);
	OutCreature = std::move(Creature);
	return bHasLootTableIds;
}

bool ParseCreatures(const TSharedPtr<FJsonObject>& Bundle,
                    TMap<FName, FVandrelCreatureDefinition>& OutCreatures, int32& OutWithoutLootTableIds)
{
	const FJsonArray* Array = FindArray(Bundle, TEXT("creatures"));
	if (!Array)
	{
		return false;
	}
	ForEachObject(*Array,
	              [&](int32, const FJsonObject& Row)
	              {
		              FVandrelCreatureDefinition Creature;
		              // False does not mean the row was refused: the creature is filled in either
		              // way and is added below. The count is raised from whatever the caller
		              // passed in, not reset here.
		              if (!ReadCreature(Row, Creature))
		              {
			              ++OutWithoutLootTableIds;
		              }
		              const FName Key = Creature.Id;
		              OutCreatures.Add(Key, std::move(Creature));
	              });
	return true;
}

FVandrelSpawnTable ReadSpawnTable(const FJsonObject& Row, int32 ContentVersion)
{
	FVandrelSpawnTable Table;
	Table.RegionId = NameOf(Row.GetStringField(TEXT("region_id")));
	Table.ContentVersion = ContentVersion;
	if (const FJsonArray* Entries = FindArray(Row, TEXT("entries")))
	{
		ForEachObject(*Entries,
		              [&](int32, const FJsonObject& EntryRow)
		              {
			              FVandrelSpawnEntry Entry;
			              Entry.CreatureId = NameOf(EntryRow.GetStringField(TEXT("creature_id")));
			              // GetNumberField gives 0 for a missing density, so the entry stays in
			              // the table with density 0. A number too large for a float becomes
			              // infinity.
			              Entry.Density = NarrowToFloat(EntryRow.GetNumberField(TEXT("density")));
			              Entry.GroupMin = ReadInt32(EntryRow, TEXT("group_min"), Entry.GroupMin);
			              Entry.GroupMax = ReadInt32(EntryRow, TEXT("group_max"), Entry.GroupMax);
			              double Tick = 0.0;
			              // Read as a double and then clamped, so a tick beyond int64 stops at the
			              // end of the range; a missing tick leaves the entry's default.
			              if (EntryRow.TryGetNumberField(TEXT("updated_by_tick"), Tick))
			              {
				              Entry.UpdatedByTick = SaturateToInt64(std::trunc(Tick));
			              }
			              Table.Entries.Add(std::move(Entry));
		              });
	}
	return Table;
}

bool ParseSpawnTables(const TSharedPtr<FJsonObject>& Bundle, int32 ContentVersion,
                      TMap<FName, FVandrelSpawnTable>& OutSpawnTables)
{
	const FJsonArray* Array = FindArray(Bundle, TEXT("spawn_tables"));
	if (!Array)
	{
		return false;
	}
	ForEachObject(*Array,
	              [&](int32, const FJsonObject& Row)
	              {
		              FVandrelSpawnTable Table = ReadSpawnTable(Row, ContentVersion);
		              const FName Key = Table.RegionId;
		              OutSpawnTables.Add(Key, std::move(Table));
	              });
	return true;
}

bool ParseLootTableIds(const TSharedPtr<FJsonObject>& Row, TArray<FName>& OutIds)
{
	if (!Row.IsValid())
	{
		// Emptied here too, so a null row leaves no ids from an earlier call behind, matching the
		// overload below.
		OutIds.Empty();
		return false;
	}
	return ParseLootTableIds(*Row, OutIds);
}

bool ParseLootTableIds(const FJsonObject& Row, TArray<FName>& OutIds)
{
	OutIds.Empty();
	const FJsonArray* Array = FindArray(Row, TEXT("loot_table_ids"));
	if (!Array)
	{
		return false;
	}
	for (const TSharedPtr<FJsonValue>& Element : *Array)
	{
		FString Text;
		// The type test keeps out numbers and booleans, which the engine's string read would turn
		// into text: an element 7 would otherwise become the name "7".
		if (Element.IsValid() && Element->Type == EJson::String && Element->TryGetString(Text) &&
		    !Text.IsEmpty())
		{
			OutIds.Add(FName(Text));
		}
	}
	return true;
}

bool ParseLootTables(const TSharedPtr<FJsonObject>& Bundle, TMap<FName, int32>& OutRolls)
{
	const FJsonArray* Array = FindArray(Bundle, TEXT("loot_tables"));
	if (!Array)
	{
		return false;
	}
	for (int32 Index = 0; Index < Array->Num(); ++Index)
	{
		const FJsonObject* Row = AsObject((*Array)[Index]);
		// An element that is not an object gets an empty id and so falls into the same Warning.
		// Past that check Row is known not to be null, which the reads below rely on.
		const FString IdText = Row ? ReadString(*Row, TEXT("id")) : FString();
		if (NameOf(IdText).IsNone())
		{
			UE_LOG(LogVandrelNet, Warning, TEXT("loot table %d in the bundle has no id and was skipped"),
			       Index);
			continue;
		}
		const TSharedPtr<FJsonValue> Rolls = Row->TryGetField(TEXT("rolls"));
		double Number = 0.0;
		// Written as a negated >= so that NaN, which fails every comparison, is refused together
		// with 0 and 0.5.
		if (!Rolls.IsValid() || Rolls->Type != EJson::Number || !Rolls->TryGetNumber(Number) ||
		    !(Number >= 1.0))
		{
			UE_LOG(LogVandrelNet, Warning,
			       TEXT("loot table %s in the bundle has no rolls of at least one and was skipped; no death "
			            "draws "
			            "against it"),
			       *IdText);
			continue;
		}
		// 2.9 rolls are stored as 2. Since the number is at least 1, rounding down never yields 0.
		OutRolls.Add(FName(IdText), SaturateToInt32(std::floor(Number)));
	}
	return true;
}
} // namespace VandrelContent
