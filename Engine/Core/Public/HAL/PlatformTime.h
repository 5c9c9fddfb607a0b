#pragma once

#include "CoreTypes.h"

// The process's monotonic clock. Every timing rule of the game reads it, so
// tests replace it with a clock they step by hand: after SetTestClock the
// value moves only through AdvanceTestClock, for every thread. The UTC clock
// (FDateTime::UtcNow) advances with it while the test clock is on.
struct FPlatformTime
{
	// Seconds since an arbitrary start; never goes backwards.
	static double Seconds();

	// A high-resolution counter; one unit is GetSecondsPerCycle64() seconds.
	static uint64 Cycles64();
	static double GetSecondsPerCycle64();

	// Switches to the test clock, which then reads StartSeconds.
	static void SetTestClock(double StartSeconds);
	// REQUIRES: DeltaSeconds >= 0. Does nothing while the test clock is off.
	static void AdvanceTestClock(double DeltaSeconds);
	// Back to the real clock.
	static void ClearTestClock();
	static bool IsTestClockActive();
};
