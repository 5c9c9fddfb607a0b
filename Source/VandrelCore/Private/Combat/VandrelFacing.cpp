/*
 * Judges on the ground plane whether a target lies within a range and an arc ahead of an origin,
 * and chooses which arc, if any, applies.
 */
#include "VandrelFacing.h"

#include "VandrelReach.h"

#include <cmath>

namespace VandrelCombat
{
bool IsInFacingCone(const FVector& Origin, const FVector& Facing, const FVector& Target,
                    float RangeCentimetres, float ArcDegrees, float& OutDistanceCentimetres)
{
	const double Dx = Target.X - Origin.X;
	const double Dy = Target.Y - Origin.Y;
	const double Distance = VandrelReach::GroundDistance(Origin, Target);
	OutDistanceCentimetres = static_cast<float>(Distance);

	// The negated comparisons also refuse a value that is not a number. The distance is already
	// written out, so a caller gets it even on refusal.
	if (!(RangeCentimetres > 0.f) || !(ArcDegrees > 0.f) || !(OutDistanceCentimetres <= RangeCentimetres))
	{
		return false;
	}
	const double FacingLengthSquared = Facing.X * Facing.X + Facing.Y * Facing.Y;
	if (!(FacingLengthSquared > 1e-8))
	{
		return false;
	}
	// A target on the same spot has no direction and would divide by zero below, so it counts as
	// faced.
	if (!(Distance > 0.0))
	{
		return true;
	}
	double HalfAngle = static_cast<double>(ArcDegrees) * 0.5;
	if (HalfAngle >= 180.0)
	{
		return true;
	}
	const double FacingLength = std::sqrt(FacingLengthSquared);
	const double Dot =
	    (Dx / Distance) * (Facing.X / FacingLength) + (Dy / Distance) * (Facing.Y / FacingLength);
	// An arc of 90 gives a half angle of 45, so the dot must reach about 0.707.
	return Dot >= std::cos(HalfAngle * 0.017453292519943295);
}

void ChooseFacingArc(bool bRowHasArc, float RowArcDegrees, bool bSoftArcRowPresent, float SoftArcDegrees,
                     bool& bOutFacingRequired, float& OutArcDegrees)
{
	if (bRowHasArc)
	{
		bOutFacingRequired = true;
		OutArcDegrees = RowArcDegrees;
	}
	else if (bSoftArcRowPresent && SoftArcDegrees > 0.f)
	{
		bOutFacingRequired = true;
		OutArcDegrees = SoftArcDegrees;
	}
	else
	{
		bOutFacingRequired = false;
		OutArcDegrees = 0.f;
	}
}
} // namespace VandrelCombat
