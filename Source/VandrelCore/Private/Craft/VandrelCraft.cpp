#include "VandrelCraft.h"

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
	return Names({TEXT("not_admitted"), TEXT("already_crafting"), TEXT("unknown_recipe"), TEXT("cancelled"),
	              TEXT("interrupted"), TEXT("no_station"), TEXT("not_sent"), TEXT("unanswered"),
	              TEXT("no_craft_host"), TEXT("not_built"), TEXT("not_at_station")});
}

TArray<FName> ServiceReasons()
{
	return Names({TEXT("no_such_character"), TEXT("no_such_recipe"), TEXT("recipe_unpublished"),
	              TEXT("recipe_not_known"), TEXT("profession_level_too_low"), TEXT("missing_ingredients"),
	              TEXT("bound_to_another"), TEXT("output_unpublished"), TEXT("bag_full"),
	              TEXT("cannot_afford_attempt"), TEXT("no_quality_rows"), TEXT("no_roll_secret")});
}

TArray<FName> QualityDataReasons()
{
	return Names({TEXT("no_quality_rows"), TEXT("no_roll_secret")});
}

bool IsValidRecipeId(FName RecipeId)
{
	return !RecipeId.IsNone() && RecipeId.GetStringLength() <= MaxRecipeIdLength;
}
} // namespace VandrelCraft
