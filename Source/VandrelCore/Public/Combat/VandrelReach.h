#pragma once

// Reach as the zone and the interface both judge it: on the ground plane, so a
// player standing on a ledge above a node or a creature is as near as one
// standing beside it.

#include "CoreTypes.h"
#include "Math/Vector.h"

namespace VandrelReach
{
// True when B lies within Reach of A with heights ignored; exactly at the reach
// is inside. A reach of zero or less reaches nothing, not even the same point.
bool IsWithin(const FVector& A, const FVector& B, double Reach);
} // namespace VandrelReach
