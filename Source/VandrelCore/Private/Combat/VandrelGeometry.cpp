/*
 * Picks the index of the nearest point inside a flat cone, or -1 when none qualifies. Each point
 * passes the range test that target judgement uses, then the angle test, and the survivors compete
 * on ground distance.
 */
#include "VandrelGeometry.h"

#include "VandrelReach.h"
#include "VandrelTargetJudgement.h"

#include <algorithm>
#include <cmath>

namespace VandrelGeometry
{
int32 NearestPointInCone(const FVector& Origin, const FVector& Facing, const TArray<FVector>& Points,
                         float Reach, float MinDistance, bool bUseCone, float ArcDegrees)
{
	const double Arc = bUseCone ? ArcDegrees : 360.0;
	if (Reach <= 0.0f || Arc <= 0.0)
	{
		return -1;
	}
	const double FacingX = Facing.X;
	const double FacingY = Facing.Y;
	const double FacingSquared = FacingX * FacingX + FacingY * FacingY;
	// A facing that points straight up or down has no ground direction, so nothing is picked even
	// with the cone switched off.
	if (FacingSquared <= 1e-8)
	{
		return -1;
	}
	const double FacingLength = std::sqrt(FacingSquared);
	const double UnitX = FacingX / FacingLength;
	const double UnitY = FacingY / FacingLength;
	const double HalfArc = std::min(Arc / 2.0, 180.0);
	const double MinDot = std::cos(HalfArc * 0.017453292519943295);

	int32 Best = -1;
	float BestDistance = 0.0f;
	for (int32 Index = 0; Index < Points.Num(); ++Index)
	{
		const double DX = Points[Index].X - Origin.X;
		const double DY = Points[Index].Y - Origin.Y;
		const float Distance = static_cast<float>(VandrelReach::GroundDistance(Origin, Points[Index]));
		// The range steps a chosen target is judged by: the pick never offers
		// what the judgement of the same target would refuse for its range.
		if (VandrelCombat::RangeReason(Distance, MinDistance, Reach) != nullptr)
		{
			continue;
		}
		if (Distance > 0.0f && HalfArc < 180.0)
		{
			const double Dot = (DX * UnitX + DY * UnitY) / Distance;
			if (Dot < MinDot)
			{
				continue;
			}
		}
		// A later point must be more than 1 unit closer to take over, so near ties keep the lower
		// index: against 300.0, 299.5 loses and 298.0 wins.
		if (Best < 0 || Distance < BestDistance - 1.0f)
		{
			Best = Index;
			BestDistance = Distance;
		}
	}
	return Best;
}
} // namespace VandrelGeometry
