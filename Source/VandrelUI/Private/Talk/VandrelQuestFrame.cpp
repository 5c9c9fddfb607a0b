/*
 * Turns a talk answer into the quest page to show, then supplies that page's captions, button
 * states, step lines and reward texts. An answer goes through CardPage, or PageFor when the caller
 * already knows whether the card asks a question, and the resulting page value drives the label
 * and button functions. The step, money and experience functions work from quest data alone. The
 * functions keep no state between calls, so they need no order.
 */
#include "VandrelQuestFrame.h"

#include "Math/UnrealMathUtility.h"
#include "VandrelChoiceCard.h"
#include "VandrelTalkFarewell.h"
#include "VandrelTalkLines.h"
#include "VandrelUIText.h"

#include <utility>

namespace
{
using EPage = EVandrelQuestFramePage;

FText Grouped(int64 Value)
{
	return FText::FromString(VandrelUIText::GroupThousands(Value));
}
} // namespace

namespace VandrelQuestFrame
{
EVandrelQuestFramePage PageFor(const FVandrelTalkAnswer& Answer, bool bCardHasQuestion)
{
	if (!Answer.Reason.IsNone() || Answer.QuestId.IsNone())
	{
		return EPage::None;
	}
	// Tested before the question, so a card that asks something does not hide the completed page
	// of an act that has just finished a quest.
	if (Answer.bActed)
	{
		return VandrelTalk::IsCompleteLine(Answer) ? EPage::Completed : EPage::None;
	}
	if (bCardHasQuestion)
	{
		return EPage::None;
	}
	switch (Answer.Offer)
	{
	case EVandrelTalkOffer::Accept:
		return EPage::Detail;
	case EVandrelTalkOffer::TurnIn:
		return EPage::Reward;
	default:
		// Progress has no case of its own among the offers, so it is recognised by comparing the
		// answer's line key with the one built for this quest.
		return Answer.LineKey == VandrelTalk::QuestLineKey(TEXT("progress"), Answer.QuestId) ? EPage::Progress
		                                                                                     : EPage::None;
	}
}

EVandrelQuestFramePage CardPage(const FVandrelTalkAnswer& Answer)
{
	// Composes the whole card just to learn whether it asks; a caller that already has the card
	// can pass that to PageFor instead.
	return PageFor(Answer, VandrelChoice::ComposeCard(Answer).bAsks);
}

FString PageName(EVandrelQuestFramePage Page)
{
	switch (Page)
	{
	case EPage::Detail:
		return TEXT("detail");
	case EPage::Progress:
		return TEXT("progress");
	case EPage::Reward:
		return TEXT("reward");
	case EPage::Completed:
		return TEXT("completed");
	default:
		return TEXT("none");
	}
}

TArray<FString> StepLines(const FVandrelQuestDefinition& Quest)
{
	TArray<FString> Lines;
	for (const FVandrelQuestStep& Step : Quest.Steps)
	{
		FString Line = Step.Text.TrimStartAndEnd();
		if (!Line.IsEmpty())
		{
			Lines.Add(std::move(Line));
		}
	}
	return Lines;
}

TArray<FText> UnmetStepLines(const FVandrelJournalQuest& Quest)
{
	static const FName Deliver(TEXT("deliver"));
	static const FName Talk(TEXT("talk"));
	TArray<FText> Lines;
	for (int32 Index = 0; Index < Quest.Steps.Num(); ++Index)
	{
		const FVandrelJournalStep& Step = Quest.Steps[Index];
		// The position matters only for talk steps: in talk, kill, talk the first is listed while
		// unmet and the last is left out. A deliver step is left out wherever it stands.
		const bool bHandIn = Step.Kind == Deliver || (Index == Quest.Steps.Num() - 1 && Step.Kind == Talk);
		// Being met is read from the flag and not worked out from the counts, so a step at 5 of 5
		// is still listed while its flag is false.
		if (Step.bSatisfied || bHandIn)
		{
			continue;
		}
		Lines.Add(FText::Format(NSLOCTEXT("Vandrel", "QuestFrameUnmetStep", "{0} ({1}/{2})"),
		                        FText::FromString(Step.Text), Grouped(FMath::Max(Step.Current, 0)),
		                        Grouped(FMath::Max(Step.RequiredCount, 1))));
	}
	return Lines;
}

FText AcceptLabel(EVandrelQuestFramePage Page)
{
	switch (Page)
	{
	case EPage::Detail:
		return NSLOCTEXT("Vandrel", "QuestFrameAccept", "ACCEPT");
	case EPage::Progress:
		return NSLOCTEXT("Vandrel", "QuestFrameContinue", "CONTINUE");
	case EPage::Reward:
		return NSLOCTEXT("Vandrel", "QuestFrameCompleteQuest", "COMPLETE QUEST");
	default:
		return FText::GetEmpty();
	}
}

FText DeclineLabel(EVandrelQuestFramePage Page)
{
	switch (Page)
	{
	case EPage::Detail:
		return NSLOCTEXT("Vandrel", "TalkDecline", "DECLINE");
	case EPage::Progress:
	case EPage::Reward:
		return NSLOCTEXT("Vandrel", "TalkCancel", "CANCEL");
	default:
		return FText::GetEmpty();
	}
}

bool IsPrimaryDrawn(EVandrelQuestFramePage Page)
{
	// IsSecondaryDrawn relies on this too, so a page added here also draws its second button and
	// needs a caption from both label functions.
	return Page == EPage::Detail || Page == EPage::Progress || Page == EPage::Reward;
}

bool IsPrimaryPressable(EVandrelQuestFramePage Page)
{
	return Page == EPage::Detail || Page == EPage::Reward;
}

bool IsDeclineBesidePrimary(EVandrelQuestFramePage Page)
{
	return Page == EPage::Detail;
}

bool IsSecondaryDrawn(EVandrelQuestFramePage Page)
{
	return IsPrimaryDrawn(Page);
}

// 12345 copper gives 1 gold, 23 silver (123 modulo 100) and 45 copper. Division truncates towards
// zero, so a negative amount would give parts at or below zero; MoneyText returns before splitting
// one.
FVandrelMoneySplit SplitMoney(int64 Copper)
{
	FVandrelMoneySplit Split;
	Split.Gold = Copper / 10000;
	Split.Silver = (Copper / 100) % 100;
	Split.Copper = Copper % 100;
	return Split;
}

FText MoneyText(int64 Copper)
{
	if (Copper < 0)
	{
		return FText::GetEmpty();
	}
	// Zero needs its own answer because the coin tests below would skip all three parts and leave
	// an empty text.
	if (Copper == 0)
	{
		return NSLOCTEXT("Vandrel", "QuestFrameNoMoney", "0c");
	}
	const FVandrelMoneySplit Split = SplitMoney(Copper);
	TArray<FString> Parts;
	if (Split.Gold > 0)
	{
		Parts.Add(
		    FText::Format(NSLOCTEXT("Vandrel", "QuestFrameGold", "{0}g"), Grouped(Split.Gold)).ToString());
	}
	if (Split.Silver > 0)
	{
		Parts.Add(FText::Format(NSLOCTEXT("Vandrel", "QuestFrameSilver", "{0}s"), Grouped(Split.Silver))
		              .ToString());
	}
	if (Split.Copper > 0)
	{
		Parts.Add(FText::Format(NSLOCTEXT("Vandrel", "QuestFrameCopper", "{0}c"), Grouped(Split.Copper))
		              .ToString());
	}
	// Joining only the parts that were added avoids stray spaces: 10005 copper reads "1g 5c", with
	// the missing silver left out.
	return FText::FromString(FString::Join(Parts, TEXT(" ")));
}

FText ExperienceText(int64 Experience)
{
	if (Experience < 1)
	{
		return FText::GetEmpty();
	}
	return FText::Format(NSLOCTEXT("Vandrel", "QuestFrameExperience", "Experience: {0}"),
	                     Grouped(Experience));
}

bool HasRewards(const FVandrelQuestDefinition& Quest)
{
	// Zero and negative amounts count as no reward, while item ids count without being looked up.
	return Quest.RewardExperience > 0 || Quest.RewardCopper > 0 || Quest.RewardItemIds.Num() > 0;
}

FText AcceptedText(const FString& QuestName)
{
	// The name goes in as an argument and not as part of the pattern, so braces in a quest name
	// are printed as they are.
	return FText::Format(NSLOCTEXT("Vandrel", "QuestFrameAccepted", "Quest accepted: {0}"),
	                     FText::FromString(QuestName));
}

FText CompletedText(const FString& QuestName)
{
	return FText::Format(NSLOCTEXT("Vandrel", "QuestFrameCompleted", "{0} completed."),
	                     FText::FromString(QuestName));
}
} // namespace VandrelQuestFrame
