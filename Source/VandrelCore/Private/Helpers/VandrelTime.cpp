/*
 * Converts between seconds and whole milliseconds. A delay below 1 ms adds nothing.
 */
#include "VandrelTime.h"

#include <cmath>

namespace VandrelTime
{
double AddMilliseconds(double Time, int32 Milliseconds)
{
	if (Milliseconds < 1)
	{
		return Time;
	}
	return Time + Milliseconds * 0.001;
}

int32 MillisecondsUntil(double ReadyAt, double Now)
{
	const double Left = ReadyAt - Now;
	if (!(Left > 0.0))
	{
		return 0;
	}
	// Rounding up keeps a wait from reading 0 early: 0.0004 s left gives 1.
	const double Milliseconds = std::ceil(Left * 1000.0);
	return Milliseconds >= 2147483647.0 ? 2147483647 : static_cast<int32>(Milliseconds);
}
} // namespace VandrelTime
