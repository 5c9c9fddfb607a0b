#pragma once

// Which journal row stands for a quest. A journal can hold several rows of one
// quest (a completed or abandoned acceptance beside a new one); the quest
// windows, the talk page, the quest marks and the zone's talk all read the
// same row.

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"
#include "VandrelJournalSnapshot.h"

namespace VandrelJournal
{
// The first row of QuestId whose state is "active"; else the first row of
// QuestId; null when the journal holds none. The pointer holds while the
// journal is not changed.
const FVandrelJournalQuest* FindQuest(const TArray<FVandrelJournalQuest>& Quests, FName QuestId);
const FVandrelJournalQuest* FindQuest(const FVandrelJournalSnapshot& Journal, FName QuestId);
} // namespace VandrelJournal
