#pragma once

// The person row of the content bundle, as far as the person pawn reads it.

#include "Containers/UnrealString.h"
#include "UObject/NameTypes.h"
#include "VandrelLook.h"

struct FVandrelNpcDefinition
{
	FName Id; // None makes the row unusable
	FString DisplayName;
	FName PeopleId;
	FName Marker;
	FVandrelLook Appearance;
};
