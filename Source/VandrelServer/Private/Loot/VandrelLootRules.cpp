/*
 * Turns a corpse's clock and a message's try count into bounded waits, so neither an extreme time
 * nor a large or negative count can overflow the arithmetic.
 */
#include "VandrelLootRules.h"

#include <cmath>
#include <limits>

namespace VandrelLoot
{
int32 SecondsLeft(double EndTime, double Now)
{
	const double Left = std::ceil(EndTime - Now);
	// Written as a negation so that a NaN also ends here and gives 0.
	if (!(Left > 0.0))
	{
		return 0;
	}
	constexpr double Most = static_cast<double>(std::numeric_limits<int32>::max());
	return Left >= Most ? std::numeric_limits<int32>::max() : static_cast<int32>(Left);
}

double RetryDelaySeconds(int32 Sent)
{
	const int32 Doublings = Sent > 1 ? Sent - 1 : 0;
	return Doublings >= 4 ? 16.0 : static_cast<double>(1 << Doublings);
}
} // namespace VandrelLoot
