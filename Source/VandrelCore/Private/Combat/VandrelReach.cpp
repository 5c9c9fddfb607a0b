/*
 * Measures distance on the ground plane, ignoring height, and tests it against a reach that must
 * be positive and is itself included.
 */
#include "VandrelReach.h"

namespace VandrelReach
{
double GroundDistance(const FVector& A, const FVector& B)
{
	return FVector::Dist2D(A, B);
}

bool IsDistanceWithin(double Distance, double Reach)
{
	return Reach > 0.0 && Distance <= Reach;
}

bool IsWithin(const FVector& A, const FVector& B, double Reach)
{
	return IsDistanceWithin(GroundDistance(A, B), Reach);
}
} // namespace VandrelReach
