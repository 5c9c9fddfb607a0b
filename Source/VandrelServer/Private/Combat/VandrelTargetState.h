#pragma once

// What the game mode keeps for the target judgement: the claims of pawns a
// requester's connection was never sent ([0] casts, [1] swings) with the
// zone-wide line's clock, the sight traces made, and the said-once flag of the
// soft pick's arc row.
//
// Game thread only.

#include "CoreTypes.h"

struct FVandrelTargetState
{
	// A claim never sent is written zone-wide at most once per this.
	static constexpr double UnsentClaimLineSeconds = 10.0;

	int64 UnsentClaims[2] = {};
	double LastUnsentClaimLineAt = -1.0; // no claim yet
	int64 UnsentClaimsSinceLine = 0;
	int64 SightTraces = 0;
	bool bSaidNoSoftArc = false;
};
