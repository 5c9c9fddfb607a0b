#pragma once

// The loot keeper's corpses in the order they were stood up: a flat array
// searched by encounter id (ignoring case), planned from scratch on every
// pump. The plan only updates the records' clocks and lists what is owed; the
// keeper sends it.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Templates/Function.h"
#include "Templates/Pair.h"
#include "UObject/NameTypes.h"
#include "VandrelCorpse.h"

class FVandrelCorpseLedger
{
public:
	using FKeyMaker = TFunction<FString()>;

	// The new record, or null: an empty encounter id, no participant, no
	// table, no rows, or a record for the encounter already held.
	FVandrelCorpse* Add(const FString& EncounterId, FName CreatureId, const FString& DisplayName,
	                    const FVector& Location, double Now, double LifetimeSeconds,
	                    const TArray<FString>& ParticipantIds, const TArray<TPair<FName, int32>>& Tables,
	                    const FKeyMaker& MakeKey);
	FVandrelCorpse* FindByEncounter(const FString& EncounterId);
	const FVandrelCorpse* FindByEncounter(const FString& EncounterId) const;
	// What is owed at Now, after expiring and emptying the records that are due.
	TArray<FVandrelLootWork> PlanWork(double Now, double EmptiedSeconds, double DrawDelaySeconds);
	// Removes every gone record no row of which owes a service; how many went.
	int32 PruneSettled();
	// Brings every record's clock to Now and waives the back-offs, for the
	// zone's stop; how many records were closed.
	int32 CloseAll(double Now);

	// The records not gone.
	int32 CountStanding() const;
	// Rows in a bag whose link economy has not confirmed, gone records included.
	int32 CountLinksPending() const;

	const TArray<FVandrelCorpse>& GetCorpses() const { return Corpses; }
	TArray<FVandrelCorpse>& GetCorpses() { return Corpses; }
	int32 Num() const { return Corpses.Num(); }

private:
	TArray<FVandrelCorpse> Corpses;
};
