#pragma once

// The bundle's "items", "item_slots" and "rarities" arrays read into rows keyed
// by id, with the stat and item-level readers an item uses.
//
// Each array reader answers false, leaving its map untouched, when the bundle
// is null or carries no array under its key; otherwise it adds every row it
// reads (a later row of one id replaces the earlier) and answers true.

#include "Containers/Map.h"
#include "CoreTypes.h"
#include "Dom/JsonObject.h"
#include "Templates/SharedPointer.h"
#include "UObject/NameTypes.h"
#include "VandrelItem.h"
#include "VandrelItemSlot.h"
#include "VandrelRarity.h"

namespace VandrelContent
{
// An item without an id is kept under None. "id", "name", "item_type" and
// "rarity_id" are read with the engine's GetStringField, which logs its own
// LogJson lines for a missing or unreadable member.
bool ParseItems(const TSharedPtr<FJsonObject>& Bundle, int32 ContentVersion,
                TMap<FName, FVandrelItem>& OutItems);

bool ParseItemSlots(const TSharedPtr<FJsonObject>& Bundle, TMap<FName, FVandrelItemSlot>& OutSlots);

// A colour that is not "#rrggbb" draws white, with a Warning; the row is kept.
bool ParseRarities(const TSharedPtr<FJsonObject>& Bundle, TMap<FName, FVandrelRarity>& OutRarities);

// Every member of the object FieldName of Object whose value the engine reads
// as a number, in order, narrowed to float; other members are dropped. Empty
// when the field is missing or not an object.
TMap<FName, float> ReadStatMap(const FJsonObject& Object, const FString& FieldName);

// Empties ItemLevels, then fills it from the item's "item_levels" object: a key
// that is a whole rank of at least 1 with a JSON number as its value gives rank
// to the number truncated; every other entry is dropped with a Warning. Returns
// how many ranks the map holds.
int32 ParseItemLevels(const FJsonObject& Item, TMap<int32, int32>& ItemLevels);
} // namespace VandrelContent
