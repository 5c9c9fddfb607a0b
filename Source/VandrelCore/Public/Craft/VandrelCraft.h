#pragma once

// The words a craft can be refused with, and the bound on a recipe id. The
// zone's metrics page writes one line per word of the two craft lists (a word
// outside both is unknown to this build), and the craft answers of the service
// are recognised by them.

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"

namespace VandrelCraft
{
// What the zone answers, in order (11): not_admitted, already_crafting,
// unknown_recipe, cancelled, interrupted, no_station, not_sent, unanswered,
// no_craft_host, not_built, not_at_station.
TArray<FName> ZoneReasons();

// What character-service answers, in order (12): no_such_character,
// no_such_recipe, recipe_unpublished, recipe_not_known,
// profession_level_too_low, missing_ingredients, bound_to_another,
// output_unpublished, bag_full, cannot_afford_attempt, no_quality_rows,
// no_roll_secret.
TArray<FName> ServiceReasons();

// The refusals meaning the service cannot draw a quality at all, the only ones
// a craft answer may carry with status 503: no_quality_rows, no_roll_secret.
TArray<FName> QualityDataReasons();

// Not None, and its text (a number suffix included) at most 64 characters: the
// bound character-service puts on a craft's "recipe_id". Whether the recipe
// exists is judged later.
bool IsValidRecipeId(FName RecipeId);
} // namespace VandrelCraft
