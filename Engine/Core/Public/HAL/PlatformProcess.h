#pragma once

#include "CoreTypes.h"

struct FPlatformProcess
{
	// Blocks the calling thread for Seconds of real time. While the test clock is on
	// (FPlatformTime::SetTestClock), a sleep on the game thread instead advances the
	// test clock by Seconds and returns at once, so a loop that sleeps until a time
	// limit ends under test; other threads still sleep for real.
	static void Sleep(float Seconds);
	static void SleepNoStats(float Seconds) { Sleep(Seconds); }
	// The process id.
	static uint32 GetCurrentProcessId();
};
