/*
 * Turns fractional counts of days down to milliseconds, and scaled spans, into whole ticks.
 */
#include "Misc/Timespan.h"

#include <cmath>

namespace
{
FTimespan FromUnits(double Count, int64 TicksPerUnit)
{
	// Adding a half before the floor rounds to the nearest tick, with halves going up: 2.5 becomes
	// 3 and -2.5 becomes -2. A bare cast would cut toward zero.
	return FTimespan(static_cast<int64>(std::floor(Count * static_cast<double>(TicksPerUnit) + 0.5)));
}
} // namespace

FTimespan FTimespan::FromDays(double Days)
{
	return FromUnits(Days, ETimespan::TicksPerDay);
}
FTimespan FTimespan::FromHours(double Hours)
{
	return FromUnits(Hours, ETimespan::TicksPerHour);
}
FTimespan FTimespan::FromMinutes(double Minutes)
{
	return FromUnits(Minutes, ETimespan::TicksPerMinute);
}
FTimespan FTimespan::FromSeconds(double Seconds)
{
	return FromUnits(Seconds, ETimespan::TicksPerSecond);
}
FTimespan FTimespan::FromMilliseconds(double Milliseconds)
{
	return FromUnits(Milliseconds, ETimespan::TicksPerMillisecond);
}
FTimespan FTimespan::operator*(double Scalar) const
{
	return FTimespan(static_cast<int64>(std::floor(static_cast<double>(Ticks) * Scalar + 0.5)));
}
