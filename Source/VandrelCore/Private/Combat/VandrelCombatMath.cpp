#include "VandrelCombatMath.h"

#include "Math/UnrealMathUtility.h"

#include <cmath>

namespace VandrelCombatMath
{
bool FloorScaledAmount(double Flat, double Scale, float Sheet, float Modifier, float& OutAmount)
{
	OutAmount = 0.f;
	if (std::isnan(Scale) || std::isnan(Sheet) || std::isnan(Modifier))
	{
		return false;
	}
	const double Base = FMath::FloorToDouble(static_cast<double>(Sheet) * Scale + Flat);
	const double Amount = FMath::FloorToDouble(static_cast<double>(Modifier) * Base);
	if (!(Amount > 0.0))
	{
		return true;
	}
	// An amount past the float range is carried as the largest float, not as an
	// undefined conversion.
	constexpr double Largest = 3.4028234663852886e38;
	OutAmount = static_cast<float>(Amount > Largest ? Largest : Amount);
	return true;
}
} // namespace VandrelCombatMath
