#pragma once

#include "Containers/UnrealString.h"
#include "Templates/Function.h"

#include <string>

// Drives the frame for a test that waits on HTTP, the way the engine loop does:
// tick the core ticker, and between ticks wait for the HTTP transport thread to
// report something (a fake is another thread on a real socket). No fixed
// sleeps: the wait ends as soon as the transport moves.
//
// Thread: the test's thread, which plays the game thread.
struct FHttpTestFrame
{
	// Ticks until Done answers true or the deadline passes; answers Done's last
	// value. The deadline is generous: it only bounds a broken run.
	static bool TickUntil(const TFunction<bool()>& Done, double DeadlineSeconds = 20.0);
	// Ticks Frames more frames, giving the transport a moment before each, so
	// that a completion that should not come would have been delivered.
	static void TickFrames(int32 Frames = 5);

	static FString ToFString(const std::string& Utf8) { return FString(std::string_view(Utf8)); }
};
