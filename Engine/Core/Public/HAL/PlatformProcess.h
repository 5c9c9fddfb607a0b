#pragma once

#include "CoreTypes.h"

struct FPlatformProcess
{
	// Blocks the calling thread for real time. It does not move the test clock, so
	// tests must not rely on it to make time pass.
	static void Sleep(float Seconds);
	static void SleepNoStats(float Seconds) { Sleep(Seconds); }
	// The process id.
	static uint32 GetCurrentProcessId();
};
