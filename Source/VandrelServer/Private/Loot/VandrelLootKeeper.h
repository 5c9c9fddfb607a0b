#pragma once

// The zone's loot keeper: it turns a creature's death into a corpse with one
// row per roll each eligible participant is owed, draws every row with
// economy-service, lets each owner open the body and take their items through
// character-service, ties a taken roll to its claim and forfeits what nobody
// took when the body's clock runs out. A body ends when it is emptied, when
// its clock runs out or when the zone stops; its record is forgotten only when
// no row owes a service any more.
//
// Only a dedicated zone makes one; without it every loot request is answered
// no_loot_host and every body goes after the kill's own linger. The game mode
// owns it through a shared pointer; every answer callback holds it weakly, so
// an answer arriving after it is gone does nothing.
//
// Game thread only.

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/Set.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "GameFramework/Actor.h"
#include "Templates/Function.h"
#include "Templates/SharedPointer.h"
#include "UObject/NameTypes.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelCorpseLedger.h"
#include "VandrelLootAnswer.h"
#include "VandrelLootCounters.h"
#include "VandrelZoneKeys.h"

class APlayerController;
class AVandrelCreature;
class AVandrelGameMode;
class AVandrelPlayerController;
class UVandrelContentClient;
class UVandrelLootClient;
struct FVandrelEncounterParticipant;
struct FVandrelLootRollAnswer;
struct FVandrelLootTakeAnswer;

// What a take answer did to its row.
enum class EVandrelLootTakeVerdict : uint8
{
	Recorded = 0,    // granted: the item is in the bag
	AlreadyHeld = 1, // granted earlier, under the claim the answer names
	Again = 2,       // the row is ready again: unanswered, or a refusal pressing again can change
	Final = 3,
};

class FVandrelLoot : public TSharedFromThis<FVandrelLoot>
{
public:
	using FAfterTake = TFunction<void(AVandrelPlayerController*)>;
	struct FSettings
	{
		// Run with the taker after every take answer whose controller is still there.
		FAfterTake AfterTake;
		// How long an emptied body lingers while the content has no row for it.
		float NetworkLingerSeconds = 3.0f;
	};

	FVandrelLoot(TWeakObjectPtr<AVandrelGameMode> InOwner, FName InRegionId, FSettings InSettings);

	// The kill path's last step: true when a corpse now stands, and the keeper
	// removes the body at its end; on false the kill path removes it itself.
	bool StandUpCorpse(AVandrelCreature* Creature, const FString& EncounterId,
	                   const TArray<FVandrelEncounterParticipant>& Participants, bool bResolutionSent);
	// Plans and sends what every row owes, ends what is due, forgets what is settled.
	void Pump();
	// The zone's stop: closes every corpse and sends what they owe at once;
	// the requests put on the wire.
	int32 EndAllCorpses();
	void EndCorpse(FVandrelCorpse& Record);
	void DispatchWork(const TArray<FVandrelLootWork>& Work);
	// A player left: its attempt count goes.
	void ForgetController(APlayerController* Controller);
	UVandrelLootClient* GetLootClient() const;
	// The eleven loot families, from the first write on.
	void WriteRowMetrics(FString& Page, const FString& Region) const;

	// The four messages a row owes the services, and their answers.
	void SendDraw(FVandrelCorpse& Record, int32 RowIndex);
	void SendLink(FVandrelCorpse& Record, int32 RowIndex);
	void SendForfeit(FVandrelCorpse& Record, int32 RowIndex);
	void RetakeBeforeForfeit(FVandrelCorpse& Record, int32 RowIndex);
	void HandleDrawAnswered(const FString& EncounterId, int32 RowIndex, const FVandrelLootRollAnswer& Answer);
	void HandleLinkAnswered(const FString& EncounterId, int32 RowIndex, const FVandrelLootRollAnswer& Answer);
	void HandleForfeitAnswered(const FString& EncounterId, int32 RowIndex,
	                           const FVandrelLootRollAnswer& Answer);

	// A player's open of a body or take of one of its rows (the game mode's
	// loot host), and the answer of a take or re-take.
	void JudgeLootRequest(APlayerController* Requester, EVandrelLootAct Act, AVandrelCreature* Corpse,
	                      int64 RollId);
	// The record whose body is Actor; null for none.
	FVandrelCorpse* FindCorpseByActor(const AActor* Actor);
	void HandleTakeAnswered(TWeakObjectPtr<AVandrelPlayerController> Controller,
	                        TWeakObjectPtr<AVandrelCreature> Corpse, const FString& EncounterId,
	                        int32 RowIndex, int32 Attempt, bool bRetake,
	                        const FVandrelLootTakeAnswer& Answer);

	// Rows of CharacterId on every record in Taking: takes still on the wire.
	int32 CountTakesInFlight(const FString& CharacterId) const;

	FName GetRegionId() const { return RegionId; }
	const FVandrelCorpseLedger& GetLedger() const { return Corpses; }
	const FVandrelLootCounters& GetCounters() const { return Counters; }
	int32 NumAttemptRecords() const { return AttemptsByController.Num(); }

private:
	UVandrelContentClient* GetContent() const;
	// The balance row Key when the content holds it.
	bool FindRow(const TCHAR* Key, double& OutValue) const;
	double EmptiedSeconds();
	FString WhyNotSent(bool bTake) const;
	void CountRefusal(FName Word);
	// Counts, logs and answers (when there is a controller) a refusal, with
	// the player's rows while the record stands.
	void RefuseWithWord(AVandrelPlayerController* Controller, EVandrelLootAct Act, AVandrelCreature* Corpse,
	                    int32 Attempt, int64 RollId, FName Word, const FString& Detail,
	                    const FVandrelCorpse* Record, const FString& CharacterId);
	FString RegionText() const { return RegionId.ToString(); }

	TWeakObjectPtr<AVandrelGameMode> Owner;
	FName RegionId;
	FSettings Settings;
	FVandrelCorpseLedger Corpses;
	// The body of each record, by its encounter id in lower case.
	TMap<FString, TWeakObjectPtr<AActor>> BodiesByEncounter;
	TVandrelPlayerMap<int32> AttemptsByController;
	FVandrelLootCounters Counters;
	// Who last pressed a take under each key, by the key in lower case.
	TMap<FString, TWeakObjectPtr<AVandrelPlayerController>> TakersByKey;
	bool bWarnedNoLifetimeRow = false;
	bool bWarnedNoEmptiedRow = false;
	bool bWarnedNoReachRow = false;
	bool bWarnedNoLootClient = false;
	TSet<FName> CreaturesWarnedNoTable;
	TSet<FName> TablesWarnedNoRolls;
};

namespace VandrelLoot
{
// What a player is shown of CharacterId's rows on Record: Drawing as rolling
// with no roll, Ready, Taking and Taken as they are; no other stage.
TArray<FVandrelLootRow> RowsFor(const FVandrelCorpse& Record, const FString& CharacterId);
// The row a take of RollId by CharacterId may name: Ready, Taking or Taken;
// INDEX_NONE when there is none.
int32 FindRoll(const FVandrelCorpse& Record, const FString& CharacterId, int64 RollId);
// Applies a take's answer to Row of Record: its next stage, claim and clocks.
EVandrelLootTakeVerdict ApplyTakeAnswer(const FVandrelCorpse& Record, FVandrelCorpseRow& Row,
                                        const FVandrelLootTakeAnswer& Answer);
// The loot families, written with the three balance rows in force.
void WriteMetrics(FString& Page, const FString& Region, const FVandrelLootCounters& Counters,
                  const FVandrelCorpseLedger& Ledger, double LifetimeSeconds, double ReachUu,
                  double EmptiedSeconds);
} // namespace VandrelLoot
