#pragma once

#include "Containers/UnrealString.h"
#include "CoreTypes.h"

#include <functional>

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

	// Opens URL in the desktop's default browser: xdg-open is started with the
	// address as its one argument (no shell reads it) and is not waited for.
	// Parms is ignored. Error, when given, gets a sentence when nothing could be
	// started and is emptied otherwise. While a recorder is installed the address
	// goes to it instead and nothing is started, so tests see what would open.
	static void LaunchURL(const TCHAR* URL, const TCHAR* Parms, FString* Error);
	using FLaunchURLRecorder = std::function<void(const FString& URL)>;
	// Installs (or, with an empty function, removes) the recorder. Game thread.
	static void SetLaunchURLRecorder(FLaunchURLRecorder Recorder);
};
