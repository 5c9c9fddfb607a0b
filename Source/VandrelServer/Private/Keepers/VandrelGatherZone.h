#pragma once

// The zone's gather keeper. The game mode makes it once (at the start of play,
// or at the first gather that needs it) with the way to ask for a controller's
// bag again. What stands so far is that frame; gathering itself comes with the
// zone's gathering.
//
// Game thread only.

#include "Templates/Function.h"
#include "UObject/NameTypes.h"
#include "UObject/WeakObjectPtr.h"

class APlayerController;
class AVandrelGameMode;

class FVandrelGatherZone
{
public:
	using FAskAgain = TFunction<void(APlayerController*)>;

	FVandrelGatherZone(TWeakObjectPtr<AVandrelGameMode> InGameMode, FName InRegionId,
	                   FAskAgain InAskBagAgain);

	FName GetRegionId() const { return RegionId; }

private:
	TWeakObjectPtr<AVandrelGameMode> GameMode;
	FName RegionId;
	FAskAgain AskBagAgain;
};
