#pragma once

// What the game mode keeps for trades at a counter: per player its attempts
// (kept past logout, so a player who comes back numbers on), the requests by
// operation and result (rows sell, buy; columns traded, refused, unanswered,
// not_sent) and the refusals by word. They only grow.
//
// Game thread only.

#include "CoreTypes.h"
#include "VandrelZoneKeys.h"

struct FVandrelVendorState
{
	TVandrelPlayerMap<int32> VendorAttempts;
	int64 VendorRequests[2][4] = {};
	FVandrelWordCounts VendorRefusals;
};
