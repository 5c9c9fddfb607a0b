#pragma once

// One text line of the character creator, for a faction, a people or neither.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"

struct FVandrelCreatorString
{
	FString Id; // never empty in a kept line
	FString FactionId;
	FString PeopleId;
	FString Role; // never empty in a kept line
	FString Text;
	int32 SortOrder = 0;
};
