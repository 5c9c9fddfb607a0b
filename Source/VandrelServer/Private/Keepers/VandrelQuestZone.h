#pragma once

// The zone's quest keeper: explore points, quest progress and kill credit. The
// game mode makes it once (at the start of play, or at the first bag update)
// with the way to ask for a controller's journal again, has it read the map's
// explore points, runs its explore pass on a 0.5-second timer and hands it the
// encounters that resolved. What stands so far is that frame; the quests
// themselves come with the zone's quests.
//
// Game thread only.

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "Templates/Function.h"
#include "UObject/NameTypes.h"
#include "UObject/WeakObjectPtr.h"

class APlayerController;
struct FVandrelEncounterParticipant;
class AVandrelGameMode;
struct FVandrelBagSnapshot;
class UWorld;

class FVandrelQuestZone
{
public:
	using FAskAgain = TFunction<void(APlayerController*)>;

	FVandrelQuestZone(TWeakObjectPtr<AVandrelGameMode> InGameMode, FName InRegionId,
	                  FAskAgain InAskJournalAgain);

	// Reads the map's explore points, once, right after the keeper is made.
	void ReadExplorePoints(UWorld* World);
	// One explore pass.
	void RunExplorePass();
	// Books a kill whose "killed" resolution left, under its encounter id, with
	// the characters credited with it (a non-empty id that dealt at least 0.5);
	// nothing when the id is empty or nobody earned credit. A kill booked
	// again under the same id replaces the first.
	void NoteKill(const FString& EncounterId, FName CreatureId,
	              const TArray<FVandrelEncounterParticipant>& Participants);
	// An encounter that resolved, and whether its resolution was recorded.
	void CreditKill(const FString& EncounterId, bool bRecorded);
	// A bag read replaced Before with After (the quest-progress filter decides on it).
	void NoteBagMove(APlayerController* Controller, const FVandrelBagSnapshot& Before,
	                 const FVandrelBagSnapshot& After);

	FName GetRegionId() const { return RegionId; }
	// The bag moves handed over so far.
	int64 NumBagMovesHeard() const { return BagMovesHeard; }

	// A kill waiting for the answer to its resolution.
	struct FVandrelBookedKill
	{
		FName CreatureId;
		// In the order of the participants.
		TArray<FString> CharacterIds;
		// FPlatformTime::Seconds at the booking.
		double BookedAt = 0.0;
	};
	// The kill booked under EncounterId (ASCII case ignored), or null.
	const FVandrelBookedKill* FindBookedKill(const FString& EncounterId) const
	{
		return BookedKills.Find(EncounterId);
	}
	int32 NumBookedKills() const { return BookedKills.Num(); }

private:
	TWeakObjectPtr<AVandrelGameMode> GameMode;
	TMap<FString, FVandrelBookedKill> BookedKills;
	FName RegionId;
	FAskAgain AskJournalAgain;
	int64 BagMovesHeard = 0;
};
