/*
 * Fills a refused craft result from the request; fields not set here keep their defaults.
 */
#include "VandrelCraftResult.h"

FVandrelCraftResult FVandrelCraftResult::Refusal(FName RecipeId, int32 Attempt, FName Reason,
                                                 const FString& Detail)
{
	FVandrelCraftResult Result;
	Result.RecipeId = RecipeId;
	Result.Attempt = Attempt;
	Result.Reason = Reason;
	Result.Detail = Detail;
	return Result;
}
