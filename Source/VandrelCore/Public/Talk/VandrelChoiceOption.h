#pragma once

// One option of a choice a person puts to the player; also the option row of the
// content's choice definitions.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Records/Record.h"
#include "UObject/NameTypes.h"

struct FVandrelChoiceOption
{
	FName Id;
	FString Label;
	int32 SortOrder = 1; // the order in which options are shown

	VANDREL_RECORD(FVandrelChoiceOption, Id, Label, SortOrder);
};
