#pragma once

// How many of one species a zone stands: its share of the zone's creature cap,
// bounded by what the land carries at the species' density.

#include "Containers/Array.h"
#include "Containers/Set.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"
#include "VandrelSpawnTable.h"

namespace VandrelZone
{
// round(Density / TotalDensity x Cap) and round(LandHectares x Density), the
// smaller of the two, rounding halves up; 0 when the cap is 0 or less or any
// density or the land is not above 0.
int32 SplitSpawnCap(int32 Cap, float Density, float TotalDensity, float LandHectares);

// The summed density (creatures per hectare) of the entries whose creature is
// in Known, in list order; 0 when none is.
float KnownDensity(const TArray<FVandrelSpawnEntry>& Entries, const TSet<FName>& Known);

// One entry's target: SplitSpawnCap over the density of the entries that can
// stand when Entry is one of them, so that the share of an entry that cannot
// stand goes to those that can; over the whole table's density otherwise.
int32 EntrySpawnTarget(int32 Cap, const FVandrelSpawnEntry& Entry, const TArray<FVandrelSpawnEntry>& Entries,
                       const TSet<FName>& Standable, float LandHectares);
} // namespace VandrelZone
