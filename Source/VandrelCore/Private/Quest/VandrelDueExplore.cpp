/*
 * Finds the explore steps a journal is waiting on and builds the ledger key for each. A quest
 * yields at most one, because just its next open step is considered.
 */
#include "VandrelDueExplore.h"

namespace VandrelQuest
{
namespace
{
constexpr int32 MaxKeyLength = 128;

bool IsVisibleAscii(const FString& Text)
{
	for (int32 Index = 0; Index < Text.Len(); ++Index)
	{
		const TCHAR Char = Text[Index];
		if (Char < 0x21 || Char > 0x7E)
		{
			return false;
		}
	}
	return true;
}
} // namespace

TArray<FVandrelDueExplore> DueExplores(const FVandrelJournalSnapshot& Journal)
{
	const FName Active(TEXT("active"));
	const FName Explore(TEXT("explore"));
	TArray<FVandrelDueExplore> Due;
	for (const FVandrelJournalQuest& Quest : Journal.Quests)
	{
		if (Quest.State != Active || Quest.CharacterQuestId.IsEmpty())
		{
			continue;
		}
		const FVandrelJournalStep* Next = nullptr;
		for (const FVandrelJournalStep& Step : Quest.Steps)
		{
			// Picks the lowest open StepNo without relying on array order: with 1 done and 3
			// listed before 2, step 2 is next.
			if (!Step.bSatisfied && (Next == nullptr || Step.StepNo < Next->StepNo))
			{
				Next = &Step;
			}
		}
		if (Next == nullptr || Next->Kind != Explore || Next->TargetRef.IsNone())
		{
			continue;
		}
		// A step whose key cannot be built is left out, so each result has a usable key.
		if (ExploreLedgerKey(Quest.CharacterQuestId, Next->StepNo).IsEmpty())
		{
			continue;
		}
		Due.Add({Quest.CharacterQuestId, Quest.QuestId, Next->StepNo, Next->TargetRef});
	}
	return Due;
}

FString ExploreLedgerKey(const FString& CharacterQuestId, int32 StepNo)
{
	const FString Key = FString::Printf(TEXT("explore:%s:%d"), *CharacterQuestId, StepNo);
	// The limit covers the prefix and step number too. An unfit key comes back empty rather than
	// shortened, since shortened keys could collide.
	if (Key.Len() > MaxKeyLength || !IsVisibleAscii(Key))
	{
		return FString();
	}
	return Key;
}
} // namespace VandrelQuest
