/*
 * Finds a quest's journal row by id: an active row wins over one listed before it, otherwise the
 * first match is returned as a pointer into the caller's array, or null.
 */
#include "VandrelJournal.h"

namespace VandrelJournal
{
const FVandrelJournalQuest* FindQuest(const TArray<FVandrelJournalQuest>& Quests, FName QuestId)
{
	const FName Active(TEXT("active"));
	const FVandrelJournalQuest* First = nullptr;
	for (const FVandrelJournalQuest& Quest : Quests)
	{
		if (Quest.QuestId != QuestId)
		{
			continue;
		}
		if (Quest.State == Active)
		{
			return &Quest;
		}
		if (First == nullptr)
		{
			First = &Quest;
		}
	}
	return First;
}

const FVandrelJournalQuest* FindQuest(const FVandrelJournalSnapshot& Journal, FName QuestId)
{
	return FindQuest(Journal.Quests, QuestId);
}
} // namespace VandrelJournal
