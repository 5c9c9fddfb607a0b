/*
 * Builds the countdown sentence from a delay and the time elapsed; Text falls back to the plain
 * sentence when SecondsLeft gives 0 or the rows are unread.
 */
#include "VandrelFallenLine.h"

#include <algorithm>
#include <cmath>

namespace VandrelFallenLine
{
int32 SecondsLeft(double DelaySeconds, double ElapsedSeconds)
{
	if (!(DelaySeconds > 0.0) || !std::isfinite(DelaySeconds))
	{
		return 0;
	}
	const double Left = std::ceil(DelaySeconds - std::max(ElapsedSeconds, 0.0));
	// Capped before the cast, as a larger double would not fit int32. With a delay of 10, 3.2
	// elapsed gives 7, and 12 elapsed gives -2, raised to 1.
	return std::max(static_cast<int32>(std::min(Left, 2147483647.0)), 1);
}

FString Text(bool bRowsRead, double DelaySeconds, double ElapsedSeconds)
{
	const int32 Seconds = bRowsRead ? SecondsLeft(DelaySeconds, ElapsedSeconds) : 0;
	if (Seconds > 0)
	{
		return FString::Printf(TEXT("You have fallen. You wake at the landing in %d %s."), Seconds,
		                       Seconds == 1 ? TEXT("second") : TEXT("seconds"));
	}
	return TEXT("You have fallen.");
}

FString WakeText()
{
	return TEXT("You wake at the landing.");
}
} // namespace VandrelFallenLine
