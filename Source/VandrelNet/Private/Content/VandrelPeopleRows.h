#pragma once

// The people of the world and their quests: the bundle's "npcs" and "quests"
// arrays read into rows keyed by id.
//
// Both answer false, leaving the map untouched, when the bundle is null or
// carries no array under their key; otherwise they add each row (a later row of
// one id replaces the earlier) and answer true. A row without an id is skipped
// with a Warning.

#include "Containers/Map.h"
#include "CoreTypes.h"
#include "Dom/JsonObject.h"
#include "Templates/SharedPointer.h"
#include "UObject/NameTypes.h"
#include "VandrelNpcDefinition.h"
#include "VandrelQuestDefinition.h"

namespace VandrelContent
{
// A person's "appearance" is read as a look document; a null, non-object or
// unreadable one leaves the empty look, with a Warning, and the row is kept.
// Lines keep the array's order.
bool ParseNpcs(const TSharedPtr<FJsonObject>& Bundle, int32 ContentVersion,
               TMap<FName, FVandrelNpcDefinition>& OutNpcs);

// Steps come in ascending step number; steps of one number keep their order.
bool ParseQuests(const TSharedPtr<FJsonObject>& Bundle, int32 ContentVersion,
                 TMap<FName, FVandrelQuestDefinition>& OutQuests);
} // namespace VandrelContent
