#pragma once

// Reach as the zone and the interface both judge it: on the ground plane, so a
// player standing on a ledge above a node, a corpse, a person or an explore
// point is as near as one standing beside it. Every reach judged on either side
// (gathering, loot, talk, vendors, stations, explore points, a window closing
// as its player walks off) is this one rule over the same two locations, so the
// interface never keeps open or offers what the zone then refuses.

#include "CoreTypes.h"
#include "Math/Vector.h"

namespace VandrelReach
{
// The distance from A to B with heights ignored, in the engine's units.
double GroundDistance(const FVector& A, const FVector& B);

// The rule on a ground-plane distance already measured (GroundDistance): a
// reach of zero or less reaches nothing, not even a distance of zero; exactly
// at the reach is inside; a distance that is not a number is outside.
bool IsDistanceWithin(double Distance, double Reach);

// True when B lies within Reach of A on the ground plane: IsDistanceWithin of
// their GroundDistance.
bool IsWithin(const FVector& A, const FVector& B, double Reach);

// The same rule under the name the quest keeping uses (one implementation).
inline bool IsWithinSquared(const FVector& A, const FVector& B, double Reach)
{
	return IsWithin(A, B, Reach);
}
} // namespace VandrelReach
