#pragma once

// Which direction counts as "in front" for an act that must be made towards its
// target, and which arc an act uses.

#include "CoreTypes.h"
#include "Math/Vector.h"

namespace VandrelCombat
{
// Whether Target lies within Range of Origin and inside the cone of ArcDegrees
// (the cone's whole width) around Facing, all on the ground plane. The distance
// is written before any check, so a refusal carries it too. Exactly at the range
// or on the cone's edge is inside; a zero range or arc admits nothing, nor does a
// facing that points straight up or down; a target on the origin's own spot is
// in front.
bool IsInFacingCone(const FVector& Origin, const FVector& Facing, const FVector& Target,
                    float RangeCentimetres, float ArcDegrees, float& OutDistanceCentimetres);

// The ability row's own arc wins, whatever its value; else a soft-target arc row
// above 0; else no facing is required and the arc is 0.
void ChooseFacingArc(bool bRowHasArc, float RowArcDegrees, bool bSoftArcRowPresent, float SoftArcDegrees,
                     bool& bOutFacingRequired, float& OutArcDegrees);
} // namespace VandrelCombat
