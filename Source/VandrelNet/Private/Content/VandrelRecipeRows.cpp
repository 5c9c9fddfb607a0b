/*
 * Builds recipe definitions from a parsed JSON bundle and stores them by id, each with its list of
 * ingredients. A recipe is assembled in a local struct and enters the map once its ingredients
 * have been read. Item and profession ids are stored as names without being looked up, so this can
 * run before or after the other arrays are read.
 */
#include "VandrelRecipeRows.h"

#include "VandrelContentRead.h"
#include "VandrelNetLog.h"

using namespace VandrelContentRead;

namespace VandrelContent
{
bool ParseRecipes(const TSharedPtr<FJsonObject>& Bundle, int32 ContentVersion,
                  TMap<FName, FVandrelRecipe>& OutRecipes)
{
	const FJsonArray* Array = FindArray(Bundle, TEXT("recipes"));
	if (!Array)
	{
		return false;
	}
	ForEachObject(
	    *Array,
	    [&](int32 Index, const FJsonObject& Row)
	    {
		    FVandrelRecipe Recipe;
		    Recipe.Id = ReadName(Row, TEXT("id"));
		    // The id is the one field a recipe must have; the return skips this row and the walk
		    // continues.
		    if (Recipe.Id.IsNone())
		    {
			    UE_LOG(LogVandrelNet, Warning,
			           TEXT("content version %d: recipe %d in the bundle has no id and was skipped"),
			           ContentVersion, Index);
			    return;
		    }
		    Recipe.DisplayName = ReadText(Row, TEXT("name"));
		    Recipe.ProfessionId = ReadName(Row, TEXT("profession_id"));
		    Recipe.OutputItemId = ReadName(Row, TEXT("output_item_id"));
		    // The struct's initial value is passed in here and for the other numbers, so a change
		    // of default belongs in FVandrelRecipe.
		    Recipe.OutputQuantity = ReadInt32(Row, TEXT("output_quantity"), Recipe.OutputQuantity);
		    Recipe.RequiredProfessionLevel =
		        ReadInt32(Row, TEXT("required_profession_level"), Recipe.RequiredProfessionLevel);
		    Recipe.Station = ReadName(Row, TEXT("station"));
		    Recipe.CraftTimeMs = ReadInt32(Row, TEXT("craft_time_ms"), Recipe.CraftTimeMs);
		    Recipe.ExperienceAward = ReadInt32(Row, TEXT("experience_award"), Recipe.ExperienceAward);
		    Recipe.TaughtByItemId = ReadName(Row, TEXT("taught_by_item_id"));
		    // A recipe without this array is still kept, with no ingredients.
		    if (const FJsonArray* Ingredients = FindArray(Row, TEXT("ingredients")))
		    {
			    ForEachObject(*Ingredients,
			                  [&](int32, const FJsonObject& IngredientRow)
			                  {
				                  FVandrelRecipeIngredient Ingredient;
				                  Ingredient.ItemId = ReadName(IngredientRow, TEXT("item_id"));
				                  // Leaves the inner lambda only, so the recipe stays in the
				                  // bundle's map with one ingredient fewer, and nothing in the log
				                  // says so.
				                  if (Ingredient.ItemId.IsNone())
				                  {
					                  return;
				                  }
				                  Ingredient.Quantity =
				                      ReadInt32(IngredientRow, TEXT("quantity"), Ingredient.Quantity);
				                  Ingredient.bIsConsumed =
				                      ReadFlag(IngredientRow, TEXT("is_consumed"), Ingredient.bIsConsumed);
				                  Recipe.Ingredients.Add(std::move(Ingredient));
			                  });
		    }
		    Recipe.ContentVersion = ContentVersion;
		    const FName Key = Recipe.Id;
		    // Add replaces a recipe already held under this key as a whole; ingredients of the two
		    // are not merged.
		    OutRecipes.Add(Key, std::move(Recipe));
	    });
	return true;
}
} // namespace VandrelContent
