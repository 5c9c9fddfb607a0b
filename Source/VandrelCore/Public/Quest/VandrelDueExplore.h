#pragma once

// Which explore steps are due now, and the idempotency key under which the zone
// reports a reached one. The zone's explore pass asks for each admitted player
// and checks the player's position against each due point.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Records/Record.h"
#include "UObject/NameTypes.h"
#include "VandrelJournalSnapshot.h"

// One explore step due now.
struct FVandrelDueExplore
{
	FString CharacterQuestId; // the acceptance the report goes under; never empty
	FName QuestId;
	int32 StepNo = 0;
	FName Slug; // the explore point to reach; never None

	VANDREL_RECORD(FVandrelDueExplore, CharacterQuestId, QuestId, StepNo, Slug);
};

namespace VandrelQuest
{
// In journal order, at most one row per active quest: its unsatisfied step of
// the lowest number (the first of equal numbers), when that step is an explore
// step naming a point. An explore step waits behind any earlier unsatisfied
// step. A row whose acceptance id is empty, or makes no key
// (ExploreLedgerKey), has nothing to report under and is passed over.
TArray<FVandrelDueExplore> DueExplores(const FVandrelJournalSnapshot& Journal);

// "explore:<acceptance>:<step>", one key per acceptance and step, so a report
// sent again carries the same key. The acceptance id comes from the service
// and is joined as it came; when the key would not be at most 128 visible
// ASCII characters (the service's bound on keys) the result is empty, and the
// report must not be sent.
FString ExploreLedgerKey(const FString& CharacterQuestId, int32 StepNo);
} // namespace VandrelQuest
