#pragma once

// The zone's respawn keeper: downs, wakes and its 0.25-second pass. The zone's
// game mode makes it at the start of play with the way to list a controller's
// arrival starts and the way to reach the loot keeper's corpses, ticks it on
// its timer and tells it about every player pawn. What stands so far is that
// frame; the keeping itself comes with the zone's combat and respawn.
//
// Game thread only.

#include "Containers/Array.h"
#include "Math/Vector.h"
#include "Templates/Function.h"
#include "UObject/NameTypes.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelStartChoice.h"

class APlayerController;
class AVandrelCharacter;
class AVandrelGameMode;
class FVandrelLoot;

class FVandrelRespawn
{
public:
	using FListStarts = TFunction<TArray<FVandrelArrivalStart>(APlayerController*)>;
	// The loot keeper, whose corpses the keeper reads; null while the zone has none.
	using FFindLoot = TFunction<FVandrelLoot*()>;

	FVandrelRespawn(TWeakObjectPtr<AVandrelGameMode> InGameMode, FName InRegionId, FListStarts InListStarts,
	                FFindLoot InFindLoot);

	// One pass of the keeper.
	void Tick();

	FName GetRegionId() const { return RegionId; }

private:
	TWeakObjectPtr<AVandrelGameMode> GameMode;
	FName RegionId;
	FListStarts ListStarts;
	FFindLoot FindLoot;
};

namespace VandrelRespawn
{
// The respawn keeper of Controller's zone listens for the death and down of
// Pawn (null when the pawn is not an AVandrelCharacter: then nothing).
void ListenForPawn(APlayerController* Controller, AVandrelCharacter* Pawn);
// The first wake point of Controller's down record; false while it is not
// down (the keeper holds no downs until the zone's respawn keeps them).
bool FindWakePoint(const FVandrelRespawn& Keeper, const APlayerController* Controller, FVector& OutLocation);
// Controller left: a down record of it is counted and dropped.
void HandleLeftWhileDown(FVandrelRespawn& Keeper, APlayerController* Controller);
} // namespace VandrelRespawn
