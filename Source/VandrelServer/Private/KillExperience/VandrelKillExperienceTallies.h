#pragma once

// The kill-experience tallies of the game mode: zero when it is made, never
// reset, each warning of the award path said once in its life.
//
// Game thread only.

#include "CoreTypes.h"

struct FVandrelKillExperienceTallies
{
	int64 Sent = 0;
	int64 NotSent = 0;
	int64 Recorded = 0;
	int64 Refused = 0;
	int64 Unanswered = 0;
	int64 WithoutBand = 0;
	int64 Clamped = 0;
	int64 RefusedForRows = 0;
	bool bSaidRowsRefused = false;
	bool bSaidNoBand = false;
	bool bSaidNotSent = false;
};
