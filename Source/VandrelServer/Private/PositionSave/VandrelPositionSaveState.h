#pragma once

// What the game mode keeps for the periodic position save: the effective
// interval, each player's last sample and due slot, and the pass's counters.
//
// Game thread only.

#include "CoreTypes.h"
#include "GameFramework/PlayerController.h"
#include "VandrelPositionSave.h"
#include "VandrelZoneKeys.h"

struct FVandrelPositionSaveState
{
	// The effective interval, set at the start of a dedicated zone (0: off).
	float PositionSaveSeconds = 0.0f;
	TVandrelPlayerMap<FVandrelZonePositionSample> PositionSamples;
	int64 PositionSaveVerdicts[VandrelPositionSave::VerdictCount] = {};
	int64 PositionSavePasses = 0;
	int64 PositionSaveConsidered = 0;
	int64 PositionSavesNotSent = 0;

	float GetPositionSaveSeconds() const { return PositionSaveSeconds; }
	int64 GetPositionSaveVerdicts(EVandrelPositionSaveVerdict Verdict) const
	{
		return PositionSaveVerdicts[static_cast<int32>(Verdict)];
	}
	const FVandrelZonePositionSample* FindPositionSample(APlayerController* Controller) const
	{
		return PositionSamples.Find(FVandrelPlayerKey(Controller));
	}

	// A leaving player's sample.
	void Forget(const FVandrelPlayerKey& Controller) { PositionSamples.Remove(Controller); }
	int32 NumPlayerRecords() const { return PositionSamples.Num(); }
};
