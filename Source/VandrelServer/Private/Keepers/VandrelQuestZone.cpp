#include "VandrelQuestZone.h"

#include <utility>

FVandrelQuestZone::FVandrelQuestZone(TWeakObjectPtr<AVandrelGameMode> InGameMode, FName InRegionId,
                                     FAskAgain InAskJournalAgain)
    : GameMode(InGameMode), RegionId(InRegionId), AskJournalAgain(std::move(InAskJournalAgain))
{
}

void FVandrelQuestZone::ReadExplorePoints(UWorld*) {}

void FVandrelQuestZone::RunExplorePass() {}

void FVandrelQuestZone::CreditKill(const FString&, bool) {}

void FVandrelQuestZone::NoteBagMove(APlayerController*, const FVandrelBagSnapshot&,
                                    const FVandrelBagSnapshot&)
{
	// Which quests a move touches is the quest-progress filter's to decide.
	++BagMovesHeard;
}
