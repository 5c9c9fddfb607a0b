#pragma once

// What the game mode keeps for the players' swings: per player its attempts
// and the time its next swing may land (seconds on the platform clock; no
// entry reads 0), the counters the metrics page prints (never reset) and the
// said-once flags of the two rows a swing cannot go without.
//
// Game thread only.

#include "CoreTypes.h"
#include "VandrelZoneKeys.h"

struct FVandrelSwingState
{
	TVandrelPlayerMap<int32> AttackAttempts;
	TVandrelPlayerMap<double> NextSwingAt;
	int64 AttacksLanded = 0;
	int64 AttacksKilled = 0;
	FVandrelWordCounts AttackRefusals;
	int64 SwingTargetsChosen = 0;
	int64 SwingTargetsSoft = 0;
	int64 SwingTargetsSelf = 0; // a swing is never at its own swinger
	bool bSaidNoSwingReach = false;
	bool bSaidNoSwingInterval = false;

	// A leaving player's records.
	void Forget(const FVandrelPlayerKey& Controller)
	{
		AttackAttempts.Remove(Controller);
		NextSwingAt.Remove(Controller);
	}
	int32 NumPlayerRecords() const { return AttackAttempts.Num() + NextSwingAt.Num(); }
};
