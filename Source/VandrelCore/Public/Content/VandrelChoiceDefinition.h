#pragma once

// One question a person puts to the player, with its answers in the order they
// are shown.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Records/Record.h"
#include "UObject/NameTypes.h"
#include "VandrelChoiceOption.h"

struct FVandrelChoiceDefinition
{
	FName Id;
	FName NpcId; // the person who asks; never None in a stored row
	FName RegionId;
	FString Prompt;
	int32 SortOrder = 1;
	// Ascending SortOrder, equal orders by option id ignoring case.
	TArray<FVandrelChoiceOption> Options;
	int32 ContentVersion = 0;

	VANDREL_RECORD(FVandrelChoiceDefinition, Id, NpcId, RegionId, Prompt, SortOrder, Options, ContentVersion);
};
