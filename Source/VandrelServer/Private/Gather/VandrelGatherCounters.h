#pragma once

// What the zone's gathering counts for its metrics page, for the life of the
// gather keeper, and the three families it writes from them.
//
// Game thread only.

#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"

struct FVandrelGatherCounters
{
	// Refusals by word, for the fourteen known words only (the zone's eleven,
	// then character-service's three), each put in at 0 when the keeper is made.
	TMap<FName, int64> Refusals;
	// Refusals whose word is in neither list (written unknown_to_this_build).
	int64 RefusalsUnknown = 0;
	// Grants that were not replays, replays, and the units of the former.
	int64 Granted = 0;
	int64 Replayed = 0;
	int64 Units = 0;

	// Every known word at 0.
	FVandrelGatherCounters();

	// Adds one to Word's count and answers true for a known word; otherwise
	// adds one to RefusalsUnknown and answers false.
	bool CountRefusal(FName Word);
};

namespace VandrelGather
{
// The fourteen known words in the order of the page's lines.
const TArray<FName>& CountedWords();
// Appends the refusal, gather and unit families for Region.
void WriteMetrics(FString& Page, const FString& Region, const FVandrelGatherCounters& Counters);
} // namespace VandrelGather
