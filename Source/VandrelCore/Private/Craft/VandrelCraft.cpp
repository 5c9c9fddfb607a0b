/*
 * Builds the fixed lists of words a craft can be refused with, and checks the form of a recipe id.
 * Each call makes its list afresh through one helper that turns literal text into names, so a
 * caller owns what it gets. Both words of the quality list also stand in the service list, so a
 * change to either has to be made in the two places.
 */
#include "VandrelCraft.h"

#include "VandrelReasonWords.h"

#include <initializer_list>

namespace VandrelCraft
{
namespace
{
constexpr int32 MaxRecipeIdLength = 64;

TArray<FName> Names(std::initializer_list<const TCHAR*> Words)
{
	TArray<FName> Out;
	Out.Reserve(static_cast<int32>(Words.size()));
	for (const TCHAR* Word : Words)
	{
		Out.Add(FName(Word));
	}
	return Out;
}
} // namespace

TArray<FName> ZoneReasons()
{
	return Names({VandrelReasonWords::NotAdmitted, TEXT("already_crafting"), TEXT("unknown_recipe"),
	              TEXT("cancelled"), VandrelReasonWords::Interrupted, TEXT("no_station"),
	              VandrelReasonWords::NotSent, VandrelReasonWords::Unanswered, TEXT("no_craft_host"),
	              VandrelReasonWords::NotBuilt, TEXT("not_at_station")});
}

TArray<FName> ServiceReasons()
{
	return Names({VandrelReasonWords::NoSuchCharacter, TEXT("no_such_recipe"), TEXT("recipe_unpublished"),
	              TEXT("recipe_not_known"), TEXT("profession_level_too_low"), TEXT("missing_ingredients"),
	              VandrelReasonWords::BoundToAnother, TEXT("output_unpublished"), VandrelReasonWords::BagFull,
	              TEXT("cannot_afford_attempt"), VandrelReasonWords::NoQualityRows, TEXT("no_roll_secret")});
}

TArray<FName> QualityDataReasons()
{
	return Names({VandrelReasonWords::NoQualityRows, TEXT("no_roll_secret")});
}

bool IsValidRecipeId(FName RecipeId)
{
	// An id of exactly 64 characters passes and one of 65 fails.
	return !RecipeId.IsNone() && RecipeId.GetStringLength() <= MaxRecipeIdLength;
}
} // namespace VandrelCraft
