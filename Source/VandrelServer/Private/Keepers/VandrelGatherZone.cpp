/*
 * Builds the keeper from its three arguments, moving the callback in instead of copying it.
 */
#include "VandrelGatherZone.h"

#include <utility>

FVandrelGatherZone::FVandrelGatherZone(TWeakObjectPtr<AVandrelGameMode> InGameMode, FName InRegionId,
                                       FAskAgain InAskBagAgain)
    : GameMode(InGameMode), RegionId(InRegionId), AskBagAgain(std::move(InAskBagAgain))
{
}
