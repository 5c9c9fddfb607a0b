#pragma once

// What the loot keeper counted, for the metrics page's loot families.

#include "Containers/Map.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"

// What came of one kind of message: the four results of a result counter.
struct FVandrelLootResults
{
	int64 Recorded = 0;
	int64 Refused = 0;
	int64 Unanswered = 0;
	int64 NotSent = 0;
};

struct FVandrelLootCounters
{
	int64 RollsItem = 0;
	int64 RollsNothing = 0;
	int64 RollsNotYet = 0;
	int64 RollsRefused = 0;
	int64 RollsUnanswered = 0;
	int64 RollsNotSent = 0;
	int64 OpensListed = 0;
	int64 OpensRefused = 0;
	FVandrelLootResults Grants;
	FVandrelLootResults Links;
	FVandrelLootResults Forfeits;
	int64 EndsEmptied = 0;
	int64 EndsExpired = 0;
	int64 EndsShutdown = 0;
	// Every zone and service loot word from the start, at 0.
	TMap<FName, int64> RefusalsByWord;
	int64 UnknownRefusals = 0;
	int64 NotKeptNoLifetimeRow = 0;
	int64 NotKeptNoLootTables = 0;
	int64 NotKeptNoParticipant = 0;
	int64 NotKeptNotResolved = 0;
	int64 NotKeptNotSent = 0;
};
