#pragma once

// Creature kinds, the spawn table of each region and the rolls of each loot
// table, from the bundle's "creatures", "spawn_tables" and "loot_tables".

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "CoreTypes.h"
#include "Dom/JsonObject.h"
#include "Templates/SharedPointer.h"
#include "UObject/NameTypes.h"
#include "VandrelCreatureDefinition.h"
#include "VandrelSpawnTable.h"

namespace VandrelContent
{
// One creature row; no member refuses it, a missing one keeps its default. "id"
// and "name" are read with the engine's GetStringField, which logs its own
// LogJson lines when they are missing or unreadable. Answers whether the row
// carried a "loot_table_ids" array.
bool ReadCreature(const FJsonObject& Row, FVandrelCreatureDefinition& OutCreature);

// Adds every object element of "creatures" under its id (None when it has
// none); OutWithoutLootTableIds counts the rows that carried no
// "loot_table_ids" array. False, changing nothing, without the array.
bool ParseCreatures(const TSharedPtr<FJsonObject>& Bundle,
                    TMap<FName, FVandrelCreatureDefinition>& OutCreatures, int32& OutWithoutLootTableIds);

// One spawn table, stamped with ContentVersion; every object element of
// "entries" is an entry, in order.
FVandrelSpawnTable ReadSpawnTable(const FJsonObject& Row, int32 ContentVersion);

// Adds every object element of "spawn_tables" under its region (None when it
// names none). False, changing nothing, without the array.
bool ParseSpawnTables(const TSharedPtr<FJsonObject>& Bundle, int32 ContentVersion,
                      TMap<FName, FVandrelSpawnTable>& OutSpawnTables);

// Empties OutIds, then fills it with the non-empty strings of the row's
// "loot_table_ids" array, in order. True when the row has that array.
bool ParseLootTableIds(const TSharedPtr<FJsonObject>& Row, TArray<FName>& OutIds);
bool ParseLootTableIds(const FJsonObject& Row, TArray<FName>& OutIds);

// Adds each loot table's rolls (a JSON number of at least 1, rounded down)
// under its id; a table without an id or without such rolls is skipped with a
// Warning. False, changing nothing, without the array.
bool ParseLootTables(const TSharedPtr<FJsonObject>& Bundle, TMap<FName, int32>& OutRolls);
} // namespace VandrelContent
