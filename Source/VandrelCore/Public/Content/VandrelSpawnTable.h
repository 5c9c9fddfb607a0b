#pragma once

// The spawn table of one region: which creature kinds stand there, how densely
// and in what groups.

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Records/Record.h"
#include "UObject/NameTypes.h"

struct FVandrelSpawnEntry
{
	FName CreatureId;
	float Density = 0.0f; // creatures per hectare
	int32 GroupMin = 1;
	int32 GroupMax = 1;
	int64 UpdatedByTick = 0; // the ecosystem tick that last set it

	VANDREL_RECORD(FVandrelSpawnEntry, CreatureId, Density, GroupMin, GroupMax, UpdatedByTick);
};

struct FVandrelSpawnTable
{
	FName RegionId;                     // a table without a region is kept under None
	TArray<FVandrelSpawnEntry> Entries; // in bundle order
	int32 ContentVersion = 0;

	VANDREL_RECORD(FVandrelSpawnTable, RegionId, Entries, ContentVersion);
};
