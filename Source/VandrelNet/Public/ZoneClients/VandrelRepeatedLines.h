#pragma once

// Work that must happen eventually (a settlement, a loot draw, link or
// forfeit) is asked again on every tick of the zone's pump while its fault
// lasts, for every entry queued behind it. Such a fault is logged once at its
// level and then at Verbose, until an answer that is not a fault shows the
// service working again.
//
// Thread: game thread.

#include "Containers/Set.h"
#include "Containers/UnrealString.h"
#include "Logging/LogVerbosity.h"

class FVandrelRepeatedLines
{
public:
	// Writes Line under LogVandrelNet at Level (Error, Warning or Log) the
	// first time Cause is met since the last Clear, and at Verbose after that.
	void Write(const FString& Cause, ELogVerbosity::Type Level, const FString& Line);
	// Every cause may be logged at its level again.
	void Clear() { Seen.Empty(); }

private:
	TSet<FString> Seen;
};
