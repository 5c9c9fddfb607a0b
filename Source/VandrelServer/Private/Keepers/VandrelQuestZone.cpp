/*
 * Keeps the kills booked per encounter and counts bag moves. NoteKill filters the participants
 * down to those who earned credit and stores them under the encounter id, where FindBookedKill
 * looks them up.
 */
#include "VandrelQuestZone.h"

#include "HAL/PlatformTime.h"
#include "VandrelEncounterParticipant.h"

#include <cmath>
#include <utility>

FVandrelQuestZone::FVandrelQuestZone(TWeakObjectPtr<AVandrelGameMode> InGameMode, FName InRegionId,
                                     FAskAgain InAskJournalAgain)
    : GameMode(InGameMode), RegionId(InRegionId), AskJournalAgain(std::move(InAskJournalAgain))
{
}

void FVandrelQuestZone::ReadExplorePoints(UWorld*) {}

void FVandrelQuestZone::RunExplorePass() {}

void FVandrelQuestZone::NoteKill(const FString& EncounterId, FName CreatureId,
                                 const TArray<FVandrelEncounterParticipant>& Participants)
{
	const double Now = FPlatformTime::Seconds();
	TArray<FString> Credited;
	for (const FVandrelEncounterParticipant& Each : Participants)
	{
		// The rounding that gives ecosystem-service each damage_dealt: a hitter
		// it hears of with 0 is never credited.
		if (!Each.CharacterId.IsEmpty() && std::floor(Each.DamageDealt + 0.5f) >= 1.0f)
		{
			Credited.Add(Each.CharacterId);
		}
	}
	// Returning before the map is touched leaves an earlier booking under this id as it was.
	if (EncounterId.IsEmpty() || Credited.IsEmpty())
	{
		return;
	}
	// An id already booked yields its existing entry, so all three fields are written to leave
	// nothing of the former kill.
	FVandrelBookedKill& Kill = BookedKills.FindOrAdd(EncounterId);
	Kill.CreatureId = CreatureId;
	Kill.CharacterIds = std::move(Credited);
	Kill.BookedAt = Now;
}

void FVandrelQuestZone::CreditKill(const FString&, bool) {}

void FVandrelQuestZone::NoteBagMove(APlayerController*, const FVandrelBagSnapshot&,
                                    const FVandrelBagSnapshot&)
{
	// Which quests a move touches is the quest-progress filter's to decide.
	++BagMovesHeard;
}
