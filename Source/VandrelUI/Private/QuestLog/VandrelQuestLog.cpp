/*
 * Edits the list of untracked quests and builds the journal's and tracker's lists and texts.
 * Tracking is stored as absence: a quest without an entry is tracked, so WithTracked removes
 * entries to track and appends one to untrack, then hands the result to Prune. UntrackedIn turns
 * the same strings back into the quest ids that TrackerBlocks leaves out. No function changes its
 * input or keeps anything between calls.
 */
#include "VandrelQuestLog.h"

#include "VandrelQuestPerson.h"

namespace VandrelQuestLog
{
namespace
{
const FName ActiveState(TEXT("active"));
const FName CompletedState(TEXT("completed"));

FString PrefixOf(const FString& CharacterKey)
{
	return CharacterKey + TEXT(":");
}

// The quest id of an entry of this character; None for another's entry or an
// entry that is only the prefix.
bool QuestOfEntry(const FString& Entry, const FString& Prefix, FString& OutQuest)
{
	if (Entry.Len() <= Prefix.Len() || !Entry.StartsWith(Prefix, ESearchCase::CaseSensitive))
	{
		return false;
	}
	OutQuest = Entry.Mid(Prefix.Len());
	return true;
}

bool IsActiveIn(const TArray<FVandrelJournalQuest>& Journal, const FString& QuestId)
{
	const FName Id(*QuestId);
	for (const FVandrelJournalQuest& Quest : Journal)
	{
		// FName equality ignores case, and the first row with this id decides. A quest missing
		// from the journal counts as not active.
		if (Quest.QuestId == Id)
		{
			return Quest.State == ActiveState;
		}
	}
	return false;
}
} // namespace

FString UntrackedKey(const FString& CharacterKey, FName QuestId)
{
	return FString::Printf(TEXT("%s:%s"), *CharacterKey, *QuestId.ToString());
}

TArray<FString> WithTracked(const TArray<FString>& Entries, const FString& CharacterKey, FName QuestId,
                            bool bTracked, const TArray<FVandrelJournalQuest>& Journal)
{
	const FString Key = UntrackedKey(CharacterKey, QuestId);
	TArray<FString> Result;
	bool bPresent = false;
	for (const FString& Entry : Entries)
	{
		// Case is ignored because FName treats ids that differ only in case as one quest.
		const bool bSame = Entry.Equals(Key, ESearchCase::IgnoreCase);
		bPresent = bPresent || bSame;
		if (!(bTracked && bSame))
		{
			Result.Add(Entry);
		}
	}
	if (!bTracked && !bPresent)
	{
		Result.Add(Key);
	}
	// Pruning comes after the append, so untracking a quest that is not active leaves no entry. An
	// empty Journal drops all of this character's entries, so pass a filled one.
	return Prune(Result, CharacterKey, Journal);
}

TArray<FString> Prune(const TArray<FString>& Entries, const FString& CharacterKey,
                      const TArray<FVandrelJournalQuest>& Journal)
{
	const FString Prefix = PrefixOf(CharacterKey);
	TArray<FString> Kept;
	for (const FString& Entry : Entries)
	{
		if (!Entry.StartsWith(Prefix, ESearchCase::CaseSensitive))
		{
			Kept.Add(Entry); // not this journal's to judge
			continue;
		}
		FString Quest;
		// An entry that is only the prefix gets this far and is dropped, as QuestOfEntry refuses
		// it.
		if (QuestOfEntry(Entry, Prefix, Quest) && IsActiveIn(Journal, Quest))
		{
			Kept.Add(Entry);
		}
	}
	return Kept;
}

TSet<FName> UntrackedIn(const TArray<FString>& Entries, const FString& CharacterKey)
{
	const FString Prefix = PrefixOf(CharacterKey);
	TSet<FName> Quests;
	for (const FString& Entry : Entries)
	{
		FString Quest;
		if (QuestOfEntry(Entry, Prefix, Quest))
		{
			Quests.Add(FName(*Quest));
		}
	}
	return Quests;
}

TArray<const FVandrelJournalQuest*> QuestsInList(const TArray<FVandrelJournalQuest>& Journal, bool bCompleted)
{
	const FName Wanted = bCompleted ? CompletedState : ActiveState;
	TArray<const FVandrelJournalQuest*> Listed;
	for (const FVandrelJournalQuest& Quest : Journal)
	{
		if (!Quest.Name.IsEmpty() && Quest.State == Wanted)
		{
			Listed.Add(&Quest);
		}
	}
	return Listed;
}

FText NextStepText(const FVandrelJournalQuest& Quest)
{
	if (Quest.State == CompletedState)
	{
		return NSLOCTEXT("Vandrel", "QuestLogCompleted", "Completed");
	}
	for (const FVandrelJournalStep& Step : Quest.Steps)
	{
		if (!Step.bSatisfied)
		{
			return FText::FromString(Step.Text);
		}
	}
	return FText::GetEmpty();
}

FText LevelText(int32 Level)
{
	return FText::Format(NSLOCTEXT("Vandrel", "QuestLogLevel", "Lv. {0}"),
	                     FText::AsCultureInvariant(FString::FromInt(Level)));
}

FString TrackerStepText(const FVandrelJournalStep& Step)
{
	if (Step.Text.IsEmpty())
	{
		return FString();
	}
	if (Step.RequiredCount <= 1)
	{
		return Step.Text;
	}
	// With 5 required, a count of 7 shows as (5/5) and -1 as (0/5).
	const int32 Shown = FMath::Clamp(Step.Current, 0, Step.RequiredCount);
	return FString::Printf(TEXT("%s (%d/%d)"), *Step.Text, Shown, Step.RequiredCount);
}

TArray<FVandrelTrackerBlock> TrackerBlocks(const TArray<FVandrelJournalQuest>& Journal,
                                           const TSet<FName>& Untracked, FName SelectedQuest,
                                           int32 MostBlocks)
{
	TArray<FVandrelTrackerBlock> Blocks;
	// The loop tests the limit only after adding a block, so without this a limit of 0 would still
	// give one.
	if (MostBlocks <= 0)
	{
		return Blocks;
	}
	for (const FVandrelJournalQuest& Quest : Journal)
	{
		if (Quest.State != ActiveState || Quest.Name.IsEmpty() || Untracked.Contains(Quest.QuestId))
		{
			continue;
		}
		// This reference holds only until Blocks grows again, which happens no sooner than the
		// next quest.
		FVandrelTrackerBlock& Block = Blocks.AddDefaulted_GetRef();
		Block.QuestId = Quest.QuestId;
		Block.Title = Quest.Name;
		Block.bReady = VandrelQuest::IsReadyToTurnIn(Quest);
		Block.bOpen = !SelectedQuest.IsNone() && SelectedQuest == Quest.QuestId;
		bool bFoundOpen = false;
		for (const FVandrelJournalStep& Step : Quest.Steps)
		{
			FVandrelTrackerLine& Line = Block.Steps.AddDefaulted_GetRef();
			Line.Text = TrackerStepText(Step);
			Line.bDone = Step.bSatisfied;
			// Only the first open step sets the block's line and can carry the turn-in mark. A
			// flag records it because a step with an empty text would leave Block.Line empty and
			// let a later step pass for the first.
			if (!Step.bSatisfied && !bFoundOpen)
			{
				bFoundOpen = true;
				Block.Line = Line.Text;
				Line.bTurnInMark = Block.bReady;
			}
		}
		if (Blocks.Num() >= MostBlocks)
		{
			break;
		}
	}
	return Blocks;
}
} // namespace VandrelQuestLog
