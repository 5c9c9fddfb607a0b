// The game mode's side of gathering: a press reaches the gather keeper, made
// here when the start of play has not made it yet, and the keeper's families
// go on the metrics page.

#include "VandrelGameMode.h"
#include "VandrelGatherZone.h"
#include "VandrelServerLog.h"

void AVandrelGameMode::RequestGather(APlayerController* Requester, AVandrelGatherNode* Node)
{
	if (!GatherKeeper)
	{
		UE_LOG(LogVandrelServer, Log,
		       TEXT("zone %s: a gather press arrived before BeginPlay; the gather zone is made for it"),
		       *RegionText());
		MakeGatherZone();
	}
	GatherKeeper->JudgeGather(Requester, Node);
}

void AVandrelGameMode::WriteGatherMetrics(FString& Page, const FString& Region)
{
	if (GatherKeeper)
	{
		VandrelGather::WriteMetrics(Page, Region, GatherKeeper->GetCounters());
	}
}
