#include "VandrelReach.h"

namespace VandrelReach
{
bool IsWithin(const FVector& A, const FVector& B, double Reach)
{
	if (!(Reach > 0.0))
	{
		return false;
	}
	return FVector::DistSquared2D(A, B) <= Reach * Reach;
}
} // namespace VandrelReach
