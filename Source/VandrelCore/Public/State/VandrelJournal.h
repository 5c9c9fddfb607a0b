#pragma once

// Finding a quest in a character's journal, which may hold the same quest more
// than once (a repeatable quest done before and in hand again).

#include "VandrelJournalSnapshot.h"

namespace VandrelJournal
{
// The row of QuestId whose state is active, else the first row of it; null
// when the journal has none.
const FVandrelJournalQuest* FindQuest(const FVandrelJournalSnapshot& Journal, FName QuestId);
} // namespace VandrelJournal
