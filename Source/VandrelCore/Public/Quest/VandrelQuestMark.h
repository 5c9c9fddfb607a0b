#pragma once

// The sign over a person that tells a character what the person holds for it.
// The zone's talk and the interface (plates, the map, previews) judge it with
// the same functions, so a person never shows a mark its talk would contradict.
// The interface draws an exclamation mark for Available and Unavailable, a
// question mark for InProgress and ReadyToTurnIn; None and Trivial draw nothing.

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Records/Record.h"
#include "UObject/Enum.h"
#include "UObject/NameTypes.h"
#include "VandrelJournalSnapshot.h"
#include "VandrelQuestDefinition.h"

// In rising precedence: a higher value always wins over a lower one.
enum class EVandrelQuestMark : uint8
{
	None = 0,          // nothing for this character here
	Trivial = 1,       // on offer, but the character has outgrown it
	Unavailable = 2,   // this person gives it; only the level holds it back
	InProgress = 3,    // in hand, this person takes it, not ready yet
	Available = 4,     // on offer now
	ReadyToTurnIn = 5, // in hand, this person takes it, ready to hand in
};
VANDREL_ENUM_NAMES(EVandrelQuestMark, None, Trivial, Unavailable, InProgress, Available, ReadyToTurnIn);

struct FVandrelQuestMarkJudgement
{
	EVandrelQuestMark Mark = EVandrelQuestMark::None;
	// The quest's bIsRepeatable, carried only with Available, Trivial and
	// ReadyToTurnIn; false with every other mark.
	bool bRepeatable = false;
	FName QuestId; // None with the mark None

	VANDREL_RECORD(FVandrelQuestMarkJudgement, Mark, bRepeatable, QuestId);
};

namespace VandrelQuestMark
{
// The mark of one quest at one person. TrivialGap is the content's
// quest_trivial_level_gap as the caller rounded it; 0 or less makes nothing
// trivial.
FVandrelQuestMarkJudgement ForQuest(FName NpcId, const FVandrelQuestDefinition& Quest,
                                    const TArray<FVandrelJournalQuest>& Journal, int32 Level,
                                    int32 TrivialGap);

// The strongest mark over every quest of the map; among equal marks the quest
// of the lowest MinLevel, then the first id in name order, names it.
FVandrelQuestMarkJudgement ForNpc(FName NpcId, const TMap<FName, FVandrelQuestDefinition>& Quests,
                                  const TArray<FVandrelJournalQuest>& Journal, int32 Level, int32 TrivialGap);

// "none", "trivial", "unavailable", "in_progress", "available",
// "ready_to_turn_in"; "none" for any value outside the table. For logs.
FString Word(EVandrelQuestMark Mark);
// The precedence: the mark's value.
int32 Rank(EVandrelQuestMark Mark);
// Unavailable, InProgress, Available and ReadyToTurnIn are drawn.
bool IsDrawn(EVandrelQuestMark Mark);
} // namespace VandrelQuestMark
