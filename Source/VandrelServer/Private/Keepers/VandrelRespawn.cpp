/*
 * Holds what the respawn keeper is made with, moving both callbacks into its members.
 * FindWakePoint returns false without writing OutLocation, so a caller must test the result before
 * reading the location.
 */
#include "VandrelRespawn.h"

#include <utility>

FVandrelRespawn::FVandrelRespawn(TWeakObjectPtr<AVandrelGameMode> InGameMode, FName InRegionId,
                                 FListStarts InListStarts, FFindLoot InFindLoot)
    : GameMode(InGameMode), RegionId(InRegionId), ListStarts(std::move(InListStarts)),
      FindLoot(std::move(InFindLoot))
{
}

void FVandrelRespawn::Tick() {}

namespace VandrelRespawn
{
void ListenForPawn(APlayerController*, AVandrelCharacter*) {}

bool FindWakePoint(const FVandrelRespawn&, const APlayerController*, FVector&)
{
	return false;
}

void HandleLeftWhileDown(FVandrelRespawn&, APlayerController*) {}
} // namespace VandrelRespawn
