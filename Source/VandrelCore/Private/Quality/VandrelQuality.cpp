#include "VandrelQuality.h"

#include <cmath>

namespace VandrelQuality
{
bool MultiplierToMillionths(double Multiplier, int64& OutMillionths)
{
	if (!std::isfinite(Multiplier) || !(Multiplier > 0.0))
	{
		return false;
	}
	const double Millionths = std::floor(Multiplier * 1000000.0 + 0.000001);
	// 2^63 is the first double beyond int64.
	if (!(Millionths < 9223372036854775808.0))
	{
		return false;
	}
	OutMillionths = static_cast<int64>(Millionths);
	return OutMillionths > 0;
}
} // namespace VandrelQuality
