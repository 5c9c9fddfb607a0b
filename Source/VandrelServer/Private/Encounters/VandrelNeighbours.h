#pragma once

// The regions next to the zone's own, as ecosystem-service lists them, and the
// one a calmed creature is sent to.

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"

struct FVandrelNeighbour
{
	FName Region;
	float Permeability = 0.0f;
};

namespace VandrelZone
{
// The neighbour of the highest permeability, the first of equal ones; None for
// an empty list.
FName StrongestNeighbour(const TArray<FVandrelNeighbour>& Neighbours);
} // namespace VandrelZone
