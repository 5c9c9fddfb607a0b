#pragma once

// The zone's quest keeper: explore points, and the quest-progress filter that
// decides when a player's journal is worth reading again after a kill or a bag
// change. The game mode makes it once (at the start of play, or at the first
// bag move) with the way to ask for a controller's journal again, has it read
// the map's explore points, runs its explore pass on a 0.5-second timer and
// binds its kill credit to the encounter client's resolution answers.
//
// Explore: every pass looks at every admitted player with a pawn and a
// journal; a due explore step whose point the player stands within (ground
// plane, the reach itself inside) is reported to character-service once per
// arrival, under "explore:<acceptance>:<step>", and the journal is read again
// when the answer comes. A report not sent or not answered is tried again on
// arrival after a back-off of 1, 2, 4, 8, then 16 s (so a failing service is
// not asked twice a second per player), its warning said once per key; a
// report the service refused goes out again only after leaving and coming
// back, under the key with ":r<n>" added for its n-th refusal, so a service
// that keeps its refusals under a key still rules afresh.
//
// Kills: a kill whose resolution left is booked (NoteKill) until the
// resolution's answer (CreditKill) or the first pass 120 s later.
//
// Game thread only. Completions hold the keeper weakly and do nothing once it
// is gone.

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/Set.h"
#include "Containers/UnrealString.h"
#include "Math/Vector.h"
#include "Templates/Function.h"
#include "Templates/SharedPointer.h"
#include "UObject/NameTypes.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelDueExplore.h"
#include "VandrelServiceGlue.h"

class APlayerController;
class AVandrelPlayerController;
struct FVandrelEncounterParticipant;
class AVandrelGameMode;
struct FVandrelBagSnapshot;
struct FVandrelJournalSnapshot;
struct FVandrelQuestActAnswer;
class UWorld;

// A place of the map an explore step asks the player to reach.
struct FVandrelExplorePoint
{
	FVector Location = FVector::ZeroVector;
	double Reach = 0.0;
};

// One player's explore keys: those sent for a point the player stood within at
// the last pass, those on the wire, and the back-off of those that could not
// be sent or were not answered.
struct FVandrelExploreLedger
{
	TSet<FString> Inside;
	TSet<FString> InFlight;
	struct FRetry
	{
		int32 Tries = 0;
		double NotBefore = 0.0;
	};
	TMap<FString, FRetry> Retries;
};

class FVandrelQuestZone : public TSharedFromThis<FVandrelQuestZone>
{
public:
	using FAskAgain = TFunction<void(APlayerController*)>;

	// Kills older than this (platform seconds, strictly) leave the books at the next pass.
	static constexpr double BookedKillLifetimeSeconds = 120.0;

	FVandrelQuestZone(TWeakObjectPtr<AVandrelGameMode> InGameMode, FName InRegionId,
	                  FAskAgain InJournalReread);
	~FVandrelQuestZone();

	// The explore report results, in the page's order: advanced, already,
	// refused, unanswered, not_sent.
	static const TArray<FName>& ReportResults();

	// Reads the map's explore points, once, right after the keeper is made.
	void ReadExplorePoints(UWorld* World);
	// One explore pass over the admitted players; also drops booked kills
	// older than their lifetime.
	void RunExplorePass();
	// The due explores to report now for one player, keeping its ledger; the
	// slugs of due steps no point carries are added to OutMissing.
	TArray<FVandrelDueExplore> ReachedExplores(int32 PlayerId, const FVandrelJournalSnapshot& Journal,
	                                           const FVector& Location, TSet<FName>& OutMissing);
	// Sends one report.
	void ReportExploreStep(AVandrelPlayerController* Controller, const FString& CharacterId,
	                       const FVandrelDueExplore& Due);
	// Takes an answered key off the player's ledger: off the wire, and off
	// Inside too when bRepeat (it may be sent again on the next arrival).
	void SettleExploreKey(int32 PlayerId, const FString& Key, bool bRepeat);
	// Drops the ledgers of players not in Seen.
	void ForgetPlayersNotIn(const TSet<int32>& Seen);
	// Reports on the wire over every player.
	int32 CountInFlight() const;
	// The keeper's families of the metrics page: the explore gauges, the
	// explore reports, the journal refreshes.
	void WriteMetrics(FString& Page, const FString& Region) const;

	// Books a kill whose "killed" resolution left, under its encounter id, with
	// the characters credited with it (a non-empty id whose damage rounds, halves
	// up, to at least 1); nothing when the id is empty or nobody earned credit.
	// A kill booked again under the same id replaces the first.
	void NoteKill(const FString& EncounterId, FName CreatureId,
	              const TArray<FVandrelEncounterParticipant>& Participants);
	// The answer to a booked kill's resolution: Done or RetryLater (it may have
	// landed) re-reads the journal of each credited player here whose active
	// quest names the creature; Final reads nothing. Either way the kill leaves
	// the books; an unknown encounter changes nothing.
	void CreditKill(const FString& EncounterId, EVandrelWriteVerdict Verdict);
	// A bag read replaced Before with After: re-reads the journal when an item
	// that moved is a gather or craft target of an active quest.
	void NoteBagMove(APlayerController* Controller, const FVandrelBagSnapshot& Before,
	                 const FVandrelBagSnapshot& After);
	// One decision of the filter, cause "bag" or "kill".
	void CountRefresh(const TCHAR* Cause, bool bRefreshed);
	// The game's controller in the keeper's world whose admitted character is
	// CharacterId (ignoring case); null when there is none.
	AVandrelPlayerController* FindControllerOfCharacter(const FString& CharacterId) const;

	FName GetRegionId() const { return RegionId; }
	int32 GetPointsRead() const { return PointsRead; }
	int32 GetPointsUnreadable() const { return PointsUnreadable; }
	int32 GetStepsWithoutPoint() const { return StepsWithoutPoint; }
	const FVandrelExplorePoint* FindExplorePoint(FName Slug) const { return ExplorePoints.Find(Slug); }
	int64 GetReportCount(FName Result) const;
	// "bag:refreshed", "kill:skipped" and the like; 0 when never counted.
	int64 GetRefreshCount(const FString& Key) const;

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
	// What a report's answer needs.
	struct FReportState
	{
		TWeakPtr<FVandrelQuestZone> Keeper;
		TWeakObjectPtr<AVandrelPlayerController> Controller;
		int32 PlayerId = 0;
		FString Key;
		FString SentKey;
		FVandrelDueExplore Due;
		FString CharacterId;
	};
	static void HandleExploreAnswered(const FReportState& State, const FVandrelQuestActAnswer& Answer);
	// The key a report of ledger key Key goes under: Key itself until the
	// service refused it, then Key and ":r<n>".
	FString SendKeyFor(const FString& Key) const;
	// A report that did not leave or was not answered waits before its next try.
	void BackOff(int32 PlayerId, const FString& Key);
	FString RegionText() const { return RegionId.ToString(); }

	TWeakObjectPtr<AVandrelGameMode> GameMode;
	FName RegionId;
	FAskAgain JournalReread;
	int32 PointsRead = 0;
	int32 PointsUnreadable = 0;
	int32 StepsWithoutPoint = 0;
	TMap<FName, int64> ReportCounts;
	TMap<FString, int64> RefreshCounts;
	TMap<FName, FVandrelExplorePoint> ExplorePoints;
	TMap<int32, FVandrelExploreLedger> Ledgers;
	TMap<FString, FVandrelBookedKill> BookedKills;
	TSet<FName> SlugsSaidMissing;
	// Refusals the service gave each explore key, for the key sent next.
	TMap<FString, int32> KeyRefusals;
	// Keys whose failure to leave, or to be answered, was said at Warning once.
	TSet<FString> KeysSaidFailing;
};
