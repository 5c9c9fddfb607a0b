#pragma once

// One thing a person says, found by its key; among lines of one key the talk
// rules take the lowest sort order.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Records/Record.h"
#include "UObject/NameTypes.h"

struct FVandrelNpcLine
{
	FName Key;
	FString Text;
	int32 SortOrder = 1;

	VANDREL_RECORD(FVandrelNpcLine, Key, Text, SortOrder);
};
