/*
 * Decides whom a quest is handed in to and whether its journal steps allow it yet.
 */
#include "VandrelQuestPerson.h"

namespace VandrelQuest
{
bool IsReadyToTurnIn(const FVandrelJournalQuest& Quest)
{
	if (Quest.Steps.Num() == 0)
	{
		return false;
	}
	const FName Deliver(TEXT("deliver"));
	const FName Talk(TEXT("talk"));
	for (int32 Index = 0; Index < Quest.Steps.Num(); ++Index)
	{
		const FVandrelJournalStep& Step = Quest.Steps[Index];
		const bool bLast = Index == Quest.Steps.Num() - 1;
		// A deliver step never holds the quest back, nor does a talk step in last place; a talk
		// step earlier on must be satisfied.
		const bool bDone = Step.bSatisfied || Step.Kind == Deliver || (bLast && Step.Kind == Talk);
		if (!bDone)
		{
			return false;
		}
	}
	return true;
}

FName TurnInPerson(const FVandrelQuestDefinition& Quest)
{
	if (Quest.Steps.Num() > 0)
	{
		const FVandrelQuestStep& Last = Quest.Steps.Last();
		// A closing talk or deliver step without a target falls back to the giver.
		if ((Last.Kind == TEXT("talk") || Last.Kind == TEXT("deliver")) && !Last.TargetRef.IsNone())
		{
			return Last.TargetRef;
		}
	}
	return Quest.GiverNpcId;
}

bool IsQuestPerson(const FVandrelQuestDefinition& Quest, FName NpcId, bool bTurnIn)
{
	if (NpcId.IsNone())
	{
		return false;
	}
	return NpcId == (bTurnIn ? TurnInPerson(Quest) : Quest.GiverNpcId);
}
} // namespace VandrelQuest
