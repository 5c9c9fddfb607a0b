#pragma once

// The cone search the zone's soft pick runs from the player's pawn along its
// facing. Everything is measured on the ground plane.

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Math/Vector.h"

namespace VandrelGeometry
{
// The index of the nearest point within Reach (exactly at the reach is in), at
// least MinDistance away when that is above 0, and, with bUseCone, inside the
// cone of ArcDegrees (its whole width) around Facing; -1 for none. Without the
// cone every direction counts. A point replaces an earlier choice only when it
// is nearer by more than 1 cm, so near ties go to the lower index. A zero reach
// or arc, or a facing with no ground-plane direction, finds nothing.
int32 NearestPointInCone(const FVector& Origin, const FVector& Facing, const TArray<FVector>& Points,
                         float Reach, float MinDistance, bool bUseCone, float ArcDegrees);
} // namespace VandrelGeometry
