/*
 * Rounds a remaining time up to whole seconds and keeps it within int32.
 */
#include "VandrelLootRules.h"

#include <cmath>
#include <limits>

namespace VandrelLoot
{
int32 SecondsLeft(double EndTime, double Now)
{
	const double Left = std::ceil(EndTime - Now);
	// The negated test also sends NaN to 0, before it could reach the cast.
	if (!(Left > 0.0))
	{
		return 0;
	}
	constexpr double Most = static_cast<double>(std::numeric_limits<int32>::max());
	return Left >= Most ? std::numeric_limits<int32>::max() : static_cast<int32>(Left);
}
} // namespace VandrelLoot
