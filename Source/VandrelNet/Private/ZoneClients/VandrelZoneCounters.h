#pragma once

// The counters a zone client keeps for the zone's metrics page and its
// shutdown drain: 64-bit, starting at 0, touched only on the game thread. An
// answer counter only grows; an in-flight count is raised when a request
// starts and lowered when its completion runs, never below zero.

#include "CoreTypes.h"
#include "VandrelServiceGlue.h"

namespace VandrelZoneCounters
{
// Raises the counter of Verdict: Recorded for Done, Refused for Final,
// Unanswered for RetryLater.
inline void Count(EVandrelWriteVerdict Verdict, int64& Recorded, int64& Refused, int64& Unanswered)
{
	switch (Verdict)
	{
	case EVandrelWriteVerdict::Done:
		++Recorded;
		return;
	case EVandrelWriteVerdict::Final:
		++Refused;
		return;
	case EVandrelWriteVerdict::RetryLater:
		break;
	}
	++Unanswered;
}

inline void Lower(int64& InFlight)
{
	if (InFlight > 0)
	{
		--InFlight;
	}
}
} // namespace VandrelZoneCounters
