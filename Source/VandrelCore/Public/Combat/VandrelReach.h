#pragma once

// Reach as the zone and the interface both judge it: on the ground plane, so a
// player standing on a ledge above a node, a creature or an explore point is as
// near as one standing beside it.

#include "CoreTypes.h"
#include "Math/Vector.h"

namespace VandrelReach
{
// True when B lies within Reach of A with heights ignored; exactly at the reach
// is inside. A reach of zero or less reaches nothing, not even the same point.
// Squares are compared, so a point exactly at the reach never falls outside by
// a root's rounding.
bool IsWithin(const FVector& A, const FVector& B, double Reach);

// The same rule under the name the quest keeping uses (one implementation).
inline bool IsWithinSquared(const FVector& A, const FVector& B, double Reach)
{
	return IsWithin(A, B, Reach);
}
} // namespace VandrelReach
