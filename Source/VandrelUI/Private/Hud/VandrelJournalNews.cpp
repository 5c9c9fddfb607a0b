/*
 * Compares two journal snapshots and turns the differences into news items, which are then worded
 * as lines for the player. Diff walks the quests of the later snapshot, looks each up in the
 * earlier one, and compares steps only for a quest active in both. Each item carries copies of the
 * names, texts and counts it needs, so Wording works without the snapshots. Nothing is stored
 * between calls; the caller keeps the earlier snapshot and supplies the target's display name.
 */
#include "VandrelJournalNews.h"

#include "VandrelJournal.h"

#include <algorithm>

namespace
{
const FName Active(TEXT("active"));
const FName Completed(TEXT("completed"));
const FName Deliver(TEXT("deliver"));
const FName Talk(TEXT("talk"));
const FName Kill(TEXT("kill"));

// Matches by step number, not position, so a changed order of steps does not matter. A null quest
// gives null.
const FVandrelJournalStep* FindStep(const FVandrelJournalQuest* Quest, int32 StepNo)
{
	if (Quest == nullptr)
	{
		return nullptr;
	}
	for (const FVandrelJournalStep& Step : Quest->Steps)
	{
		if (Step.StepNo == StepNo)
		{
			return &Step;
		}
	}
	return nullptr;
}

// Leaves the step fields at their defaults; Diff fills them for step news.
FVandrelJournalNews QuestNews(EVandrelJournalNewsKind Kind, const FVandrelJournalQuest& Quest)
{
	FVandrelJournalNews News;
	News.Kind = Kind;
	News.QuestId = Quest.QuestId;
	News.QuestName = Quest.Name;
	return News;
}

// The step's words, trimmed and without one final full stop.
FString StepWords(const FString& Text)
{
	// Trimmed first, so that a full stop followed by a space is still found at the end.
	FString Words = Text.TrimStartAndEnd();
	if (Words.EndsWith(TEXT(".")))
	{
		Words.LeftChopInline(1);
	}
	return Words;
}

FText ProgressWords(const FVandrelJournalNews& News, const FString& TargetName)
{
	const FString Target = TargetName.IsEmpty() ? StepWords(News.StepText) : TargetName;
	const FText Pattern = News.StepKind == Kill
	                          ? NSLOCTEXT("Vandrel", "KolQuestAddKill", "{0} slain: {1}/{2}")
	                          : NSLOCTEXT("Vandrel", "KolQuestAddItem", "{0}: {1}/{2}");
	// The counts go in as plain strings, so 1500 is not grouped by locale as a number argument
	// would be.
	return FText::Format(Pattern, FText::FromString(Target), FText::FromString(FString::FromInt(News.Count)),
	                     FText::FromString(FString::FromInt(News.Required)));
}
} // namespace

namespace VandrelJournalNews
{
// News comes in the order of After's quests and steps. A quest that is only in Before gives none.
TArray<FVandrelJournalNews> Diff(const FVandrelJournalSnapshot& Before, const FVandrelJournalSnapshot& After)
{
	TArray<FVandrelJournalNews> News;
	if (Before.Version == 0)
	{
		return News;
	}
	for (const FVandrelJournalQuest& Quest : After.Quests)
	{
		const FVandrelJournalQuest* Old = VandrelJournal::FindQuest(Before, Quest.QuestId);
		const bool bWasActive = Old != nullptr && Old->State == Active;
		// A quest that was completed and is active again also counts as accepted. Its steps give
		// no news in the same call.
		if (Quest.State == Active && !bWasActive)
		{
			News.Add(QuestNews(EVandrelJournalNewsKind::Accepted, Quest));
		}
		else if (Quest.State == Active)
		{
			for (int32 Index = 0; Index < Quest.Steps.Num(); ++Index)
			{
				const FVandrelJournalStep& Step = Quest.Steps[Index];
				const bool bLast = Index == Quest.Steps.Num() - 1;
				// Deliver steps are silent, and so is a talk step in last place; an earlier talk
				// step is reported.
				if (Step.Kind == Deliver || (Step.Kind == Talk && bLast))
				{
					continue;
				}
				const FVandrelJournalStep* OldStep = FindStep(Old, Step.StepNo);
				// A required count of 0 becomes 1, which keeps the clamps below valid.
				const int32 Required = std::max(Step.RequiredCount, 1);
				const int32 Count = std::clamp(Step.Current, 0, Required);
				// The old count is clamped to the new requirement too, so going from 5 to 7 of 5
				// is no progress.
				const int32 OldCount = OldStep != nullptr ? std::clamp(OldStep->Current, 0, Required) : 0;
				FVandrelJournalNews Item = QuestNews(EVandrelJournalNewsKind::StepComplete, Quest);
				Item.StepNo = Step.StepNo;
				Item.StepKind = Step.Kind;
				Item.TargetRef = Step.TargetRef;
				Item.StepText = Step.Text;
				Item.RawRequired = Step.RequiredCount;
				Item.Count = Count;
				Item.Required = Required;
				// Completion is tested before progress, so a step going from 4/5 to a satisfied
				// 5/5 gives one item, not two.
				if (Step.bSatisfied && (OldStep == nullptr || !OldStep->bSatisfied))
				{
					News.Add(Item);
				}
				else if (Step.RequiredCount >= 2 && Count > OldCount)
				{
					// Only a rise counts, and only for steps that need two or more: 2/5 to 3/5 is
					// news, 3/5 to 2/5 is not.
					Item.Kind = EVandrelJournalNewsKind::Progress;
					News.Add(Item);
				}
			}
		}
		else if (Quest.State == Completed && bWasActive)
		{
			// A quest first seen as completed, or completed already, stays silent.
			News.Add(QuestNews(EVandrelJournalNewsKind::QuestComplete, Quest));
		}
	}
	return News;
}

FText Wording(const FVandrelJournalNews& News, const FString& TargetName)
{
	switch (News.Kind)
	{
	case EVandrelJournalNewsKind::Accepted:
		return FText::Format(NSLOCTEXT("Vandrel", "KolQuestAccepted", "Quest accepted: {0}"),
		                     FText::FromString(News.QuestName));
	case EVandrelJournalNewsKind::Progress:
		return ProgressWords(News, TargetName);
	case EVandrelJournalNewsKind::StepComplete:
		// RawRequired decides whether counts appear: a single step reads "Find the mill
		// (Complete)", a kill step of five "Wolf slain: 5/5 (Complete)".
		return FText::Format(NSLOCTEXT("Vandrel", "KolQuestObjectiveComplete", "{0} (Complete)"),
		                     News.RawRequired < 2 ? FText::FromString(StepWords(News.StepText))
		                                          : ProgressWords(News, TargetName));
	case EVandrelJournalNewsKind::QuestComplete:
		return FText::Format(NSLOCTEXT("Vandrel", "KolQuestComplete", "{0} completed."),
		                     FText::FromString(News.QuestName));
	}
	return FText::GetEmpty();
}
} // namespace VandrelJournalNews
