#pragma once

// Cooldowns as ready times and back. Times are seconds on one clock (the
// caller's world time); durations are whole milliseconds.

#include "CoreTypes.h"

namespace VandrelTime
{
// Time + Milliseconds / 1000; a duration below 1 ms leaves the time unchanged.
double AddMilliseconds(double Time, int32 Milliseconds);

// The whole milliseconds from Now until ReadyAt, rounded up; 0 once ready. A wait
// beyond the int32 range is held at its largest value.
int32 MillisecondsUntil(double ReadyAt, double Now);
} // namespace VandrelTime
