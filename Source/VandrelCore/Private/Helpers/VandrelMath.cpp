/*
 * Folds A minus B into (-180, 180]: 10 and 350 give -340, then 20; -180 gives 180.
 */
#include "VandrelMath.h"

#include <cmath>

namespace VandrelMath
{
float DeltaAngleDegrees(float A, float B)
{
	const float Difference = A - B;
	double Folded = std::fmod(static_cast<double>(Difference), 360.0);
	if (Folded < 0.0)
	{
		Folded += 360.0;
	}
	if (Folded > 180.0)
	{
		Folded -= 360.0;
	}
	return static_cast<float>(Folded);
}
} // namespace VandrelMath
