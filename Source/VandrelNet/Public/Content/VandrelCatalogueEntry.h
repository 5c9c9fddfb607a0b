#pragma once

// One people, calling or region of the creation catalogue. Ids are texts and
// compare ignoring ASCII case, as the engine's strings do.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "UObject/SoftObjectPath.h"

struct FVandrelCatalogueEntry
{
	FString Id; // never empty in a kept entry
	FString Name;
	FString Description;
	FString Role;
	FString Resource;
	FString FactionId;
	FSoftObjectPath MeshRef; // a people's body; the empty path when none is recorded
	int32 LevelMin = 0;
	int32 LevelMax = 0;
};
