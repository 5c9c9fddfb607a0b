#pragma once

// The zone's answer to one craft. Success and Failure are both crafts the service
// ruled on; only Refused means that nothing was attempted.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Records/Record.h"
#include "UObject/Enum.h"
#include "UObject/NameTypes.h"
#include "VandrelCraftProduced.h"

enum class EVandrelCraftVerdict : uint8
{
	Refused = 0,
	Success = 1,
	Failure = 2,
};
VANDREL_ENUM_NAMES(EVandrelCraftVerdict, Refused, Success, Failure);

// The service's draw; all 0 when none was drawn.
struct FVandrelCraftRoll
{
	int32 Value = 0; // drawn out of Total
	int32 Threshold = 0;
	int32 Total = 0;

	VANDREL_RECORD(FVandrelCraftRoll, Value, Threshold, Total);
};

struct FVandrelCraftIngredient
{
	FName ItemId;
	int32 Required = 0;
	bool bIsConsumed = true; // the recipe uses the ingredient up
	int32 Consumed = 0;
	int32 Refunded = 0;

	VANDREL_RECORD(FVandrelCraftIngredient, ItemId, Required, bIsConsumed, Consumed, Refunded);
};

// The crafting profession after the craft.
struct FVandrelCraftProfession
{
	FName ProfessionId;
	int32 Level = 0;
	int32 Experience = 0;
	bool bLevelled = false;

	VANDREL_RECORD(FVandrelCraftProfession, ProfessionId, Level, Experience, bLevelled);
};

struct FVandrelCraftResult
{
	FName RecipeId;
	int32 Attempt = 0;
	EVandrelCraftVerdict Verdict = EVandrelCraftVerdict::Refused;
	FName Reason;
	FString Detail;
	FVandrelCraftRoll Roll;
	TArray<FVandrelCraftIngredient> Ingredients;
	TArray<FVandrelCraftProduced> Produced;
	FVandrelCraftProfession Profession;
	int32 TimesCrafted = 0;
	bool bReplayed = false;
	int32 AttemptCostCopper = 0;
	int64 MutationId = 0;
	bool bHasMutationId = false;
	int32 Quality = 0;

	// A fresh answer with only these four fields set.
	static FVandrelCraftResult Refusal(FName RecipeId, int32 Attempt, FName Reason, const FString& Detail);

	VANDREL_RECORD(FVandrelCraftResult, RecipeId, Attempt, Verdict, Reason, Detail, Roll, Ingredients,
	               Produced, Profession, TimesCrafted, bReplayed, AttemptCostCopper, MutationId,
	               bHasMutationId, Quality);
};
