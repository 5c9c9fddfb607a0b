#pragma once

// One person of the content bundle: where they stand, what they are, what they
// say and how they look.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"
#include "VandrelLook.h"
#include "VandrelNpcLine.h"

struct FVandrelNpcDefinition
{
	FName Id; // None makes the row unusable
	FString DisplayName;
	FName RegionId;
	FName PeopleId;
	FName Marker; // the tag of the world actor the person stands at
	FName ProfessionId;
	FName Station;
	FString Summary;
	TArray<FVandrelNpcLine> Lines; // in bundle order, several per key allowed
	FVandrelLook Appearance;       // the empty look when the row carries none it can read
	int32 ContentVersion = 0;
};
