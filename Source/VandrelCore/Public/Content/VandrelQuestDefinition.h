#pragma once

// One quest of the content bundle: who gives it, what it asks first, what it
// pays, and its steps in ascending step number.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Records/Record.h"
#include "UObject/NameTypes.h"

struct FVandrelQuestStep
{
	int32 StepNo = 0;
	FName Kind; // "kill", "gather", "craft", "explore", "talk", ...
	FString Text;
	FName TargetRef;
	int32 RequiredCount = 1;

	VANDREL_RECORD(FVandrelQuestStep, StepNo, Kind, Text, TargetRef, RequiredCount);
};

struct FVandrelQuestDefinition
{
	FName Id;
	FString Name;
	FName RegionId;
	FName GiverNpcId;
	FString Summary;
	int32 MinLevel = 1;
	TArray<FName> PrerequisiteQuestIds; // in bundle order, repeats kept
	int32 RewardExperience = 0;
	int64 RewardCopper = 0;
	TArray<FName> RewardItemIds;
	bool bIsRepeatable = false;
	// Ascending StepNo; steps of one number keep the bundle's order.
	TArray<FVandrelQuestStep> Steps;
	int32 ContentVersion = 0;

	VANDREL_RECORD(FVandrelQuestDefinition, Id, Name, RegionId, GiverNpcId, Summary, MinLevel,
	               PrerequisiteQuestIds, RewardExperience, RewardCopper, RewardItemIds, bIsRepeatable, Steps,
	               ContentVersion);
};
