/*
 * Horizontal reach test that ignores height; a distance equal to Reach is within.
 */
#include "VandrelReach.h"

#include <cmath>

namespace VandrelReach
{
bool IsWithin(const FVector& A, const FVector& B, double Reach)
{
	// Negated so that a NaN reach is refused too.
	if (!(Reach > 0.0))
	{
		return false;
	}
	const double Dx = B.X - A.X;
	const double Dy = B.Y - A.Y;
	return std::sqrt(Dx * Dx + Dy * Dy) <= Reach;
}
} // namespace VandrelReach
