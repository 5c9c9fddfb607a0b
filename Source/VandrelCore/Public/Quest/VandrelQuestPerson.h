#pragma once

// Who takes a quest in and when it may be handed in. The zone asks before it
// accepts a quest at a person or turns one in there; the quest marks and the
// talk rows ask the same.

#include "CoreTypes.h"
#include "UObject/NameTypes.h"
#include "VandrelJournalSnapshot.h"
#include "VandrelQuestDefinition.h"

namespace VandrelQuest
{
// Every step counts as done: satisfied, or a "deliver" step anywhere, or a
// closing "talk" step. The hand-over is what the hand-in does, so it never has
// to be satisfied first. A quest without steps is never ready.
bool IsReadyToTurnIn(const FVandrelJournalQuest& Quest);

// The person named by a closing "talk" or "deliver" step; otherwise the giver.
FName TurnInPerson(const FVandrelQuestDefinition& Quest);

// For a turn-in, whether NpcId is the turn-in person; otherwise whether it is
// the giver. None is nobody's person.
bool IsQuestPerson(const FVandrelQuestDefinition& Quest, FName NpcId, bool bTurnIn);
} // namespace VandrelQuest
