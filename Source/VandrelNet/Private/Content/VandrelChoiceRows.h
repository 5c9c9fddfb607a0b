#pragma once

// The questions people ask: the bundle's "choices" array, keyed by id.
//
// It answers false, leaving its map untouched, when the bundle is null or
// carries no array under its key; a row without an id is skipped with a
// Warning, and a later row of one id replaces the earlier.

#include "Containers/Map.h"
#include "CoreTypes.h"
#include "Dom/JsonObject.h"
#include "Templates/SharedPointer.h"
#include "UObject/NameTypes.h"
#include "VandrelChoiceDefinition.h"

namespace VandrelContent
{
// A choice needs an id and the person who asks. Sort orders are taken only
// from JSON numbers, truncated; anything else reads 1. On true OutChoices holds
// exactly this bundle's choices.
bool ParseChoices(const TSharedPtr<FJsonObject>& Bundle, int32 ContentVersion,
                  TMap<FName, FVandrelChoiceDefinition>& OutChoices);
} // namespace VandrelContent
