#include "VandrelReach.h"

namespace VandrelReach
{
bool IsWithin(const FVector& A, const FVector& B, double Reach)
{
	if (!(Reach > 0.0))
	{
		return false;
	}
	return FVector::Dist2D(A, B) <= Reach;
}
} // namespace VandrelReach
