#pragma once

// The crafting recipes of the bundle's "recipes" array, keyed by id.
//
// It answers false, leaving its map untouched, when the bundle is null or
// carries no array under its key; a row without an id is skipped with a
// Warning, and a later row of one id replaces the earlier.

#include "Containers/Map.h"
#include "CoreTypes.h"
#include "Dom/JsonObject.h"
#include "Templates/SharedPointer.h"
#include "UObject/NameTypes.h"
#include "VandrelRecipe.h"

namespace VandrelContent
{
// An ingredient without an item is dropped without a line; ingredients keep
// the bundle's order.
bool ParseRecipes(const TSharedPtr<FJsonObject>& Bundle, int32 ContentVersion,
                  TMap<FName, FVandrelRecipe>& OutRecipes);
} // namespace VandrelContent
