#pragma once

// What the game mode keeps for the pool refill of a dedicated zone: its timer,
// the time of its last run (the first run only starts the clock) and the pools
// whose missing regen row it has said once.
//
// Game thread only.

#include "Containers/Set.h"
#include "CoreTypes.h"
#include "Engine/TimerHandle.h"
#include "UObject/NameTypes.h"

struct FVandrelRefillState
{
	static constexpr float RefillSeconds = 0.5f;

	FTimerHandle RefillTimer;
	double LastRefillAt = 0.0;
	TSet<FName> PoolsWithoutRegenSaid;
};
