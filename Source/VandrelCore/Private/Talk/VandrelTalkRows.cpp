/*
 * Fills the quest and choice parts of a talk answer. BuildEntries makes one sorted row per quest
 * the person has a mark for, and AdoptFirstEntry copies the top row into the answer's single-quest
 * fields. OfferPendingChoice clears those quest fields again when a question is waiting, so it has
 * to run after them. RecordChoiceOutcome notes a settled choice, and its ChoiceId survives
 * OfferPendingChoice only if no further choice is pending.
 */
#include "VandrelTalkRows.h"

#include "VandrelChoice.h"
#include "VandrelQuestMark.h"
#include "VandrelTalkLines.h"

namespace VandrelTalk
{
namespace
{
// Quest points into the caller's map, so it is good only while BuildEntries runs and the map stays
// unchanged.
struct FMarkedQuest
{
	const FVandrelQuestDefinition* Quest = nullptr;
	FVandrelQuestMarkJudgement Judgement;
};
} // namespace

TArray<FVandrelTalkEntry> BuildEntries(const FVandrelNpcDefinition& Npc,
                                       const TMap<FName, FVandrelQuestDefinition>& Quests,
                                       const FVandrelJournalSnapshot& Journal, int32 Level, int32 TrivialGap)
{
	TArray<FVandrelTalkEntry> Entries;
	if (Npc.Id.IsNone())
	{
		return Entries;
	}
	TArray<FMarkedQuest> Marked;
	for (const auto& Pair : Quests)
	{
		const FVandrelQuestMarkJudgement Judgement =
		    VandrelQuestMark::ForQuest(Npc.Id, Pair.Value, Journal.Quests, Level, TrivialGap);
		if (Judgement.Mark == EVandrelQuestMark::ReadyToTurnIn ||
		    Judgement.Mark == EVandrelQuestMark::Available ||
		    Judgement.Mark == EVandrelQuestMark::InProgress || Judgement.Mark == EVandrelQuestMark::Trivial)
		{
			Marked.Add({&Pair.Value, Judgement});
		}
	}
	// Highest rank first, then lowest MinLevel, then id, so the result does not hang on map order.
	// At equal rank, a quest of level 5 comes before one of level 8.
	Marked.Sort(
	    [](const FMarkedQuest& A, const FMarkedQuest& B)
	    {
		    const int32 RankA = VandrelQuestMark::Rank(A.Judgement.Mark);
		    const int32 RankB = VandrelQuestMark::Rank(B.Judgement.Mark);
		    if (RankA != RankB)
		    {
			    return RankA > RankB;
		    }
		    if (A.Quest->MinLevel != B.Quest->MinLevel)
		    {
			    return A.Quest->MinLevel < B.Quest->MinLevel;
		    }
		    return A.Quest->Id.Compare(B.Quest->Id) < 0;
	    });
	for (const FMarkedQuest& Each : Marked)
	{
		FVandrelTalkEntry Entry;
		Entry.QuestId = Each.Quest->Id;
		Entry.QuestName = Each.Quest->Name;
		Entry.bRepeatable = Each.Judgement.bRepeatable;
		const TCHAR* Prefix = TEXT("offer");
		switch (Each.Judgement.Mark)
		{
		case EVandrelQuestMark::ReadyToTurnIn:
			Entry.Offer = EVandrelTalkOffer::TurnIn;
			Prefix = TEXT("complete");
			break;
		case EVandrelQuestMark::InProgress:
			Entry.Offer = EVandrelTalkOffer::None;
			Prefix = TEXT("progress");
			break;
		case EVandrelQuestMark::Trivial:
			Entry.bTrivial = true;
			Entry.Offer = EVandrelTalkOffer::Accept;
			break;
		// The filter above lets four marks through, so only Available arrives here, with the
		// "offer" prefix.
		default:
			Entry.Offer = EVandrelTalkOffer::Accept;
			break;
		}
		// LineOrGreeting also writes Entry.LineKey, which becomes "greeting" when the person has
		// no line for this quest.
		Entry.Line = LineOrGreeting(Npc, QuestLineKey(Prefix, Entry.QuestId), Entry.LineKey);
		Entries.Add(Entry);
	}
	return Entries;
}

// Relies on the order BuildEntries made: the first row is the most pressing. With no rows, the
// answer keeps its own fields apart from the turn-in case below.
void AdoptFirstEntry(FVandrelTalkAnswer& Answer, const FVandrelNpcDefinition& Npc)
{
	if (Answer.Entries.Num() > 0)
	{
		const FVandrelTalkEntry& First = Answer.Entries[0];
		Answer.QuestId = First.QuestId;
		Answer.QuestName = First.QuestName;
		Answer.Offer = First.Offer;
		Answer.LineKey = First.LineKey;
		Answer.Line = First.Line;
		return;
	}
	if (Answer.Offer == EVandrelTalkOffer::TurnIn && !Answer.QuestId.IsNone())
	{
		// The giver of a quest handed in to somebody else says how it goes.
		Answer.Offer = EVandrelTalkOffer::None;
		Answer.Line = LineOrGreeting(Npc, QuestLineKey(TEXT("progress"), Answer.QuestId), Answer.LineKey);
	}
}

void OfferPendingChoice(FVandrelTalkAnswer& Answer, const FVandrelNpcDefinition& Npc,
                        const TMap<FName, FVandrelChoiceDefinition>& Choices,
                        const FVandrelChoiceRecords& Records)
{
	Answer.LeadKey = VandrelChoice::LeadFromRecords(Npc, Records, Answer.LeadLines);

	FVandrelTalkChoice& Choice = Answer.Choice;
	Choice.Prompt.Empty();
	Choice.Options.Reset();
	// An outcome from RecordChoiceOutcome still needs its ChoiceId; without one the id would be a
	// leftover.
	if (Choice.Outcome == EVandrelChoiceOutcome::None)
	{
		Choice.ChoiceId = FName();
	}

	const FVandrelChoiceDefinition* Pending = VandrelChoice::PendingChoice(Choices, Npc.Id, Records);
	if (Pending == nullptr)
	{
		return;
	}
	Choice.ChoiceId = Pending->Id;
	Choice.Prompt = Pending->Prompt;
	Choice.Options = Pending->Options;
	// Ties on SortOrder are settled by id, so the options keep the same order each time.
	Choice.Options.Sort(
	    [](const FVandrelChoiceOption& A, const FVandrelChoiceOption& B)
	    { return A.SortOrder != B.SortOrder ? A.SortOrder < B.SortOrder : A.Id.Compare(B.Id) < 0; });

	// No quest act stands beside a question.
	Answer.QuestId = FName();
	// With the entries and offer gone, the spoken line must return to the greeting too, or it
	// would still speak of a quest.
	Answer.QuestName.Empty();
	Answer.Offer = EVandrelTalkOffer::None;
	Answer.Entries.Reset();
	Answer.Line = LineOrGreeting(Npc, FName(TEXT("greeting")), Answer.LineKey);
}

void RecordChoiceOutcome(FVandrelTalkAnswer& Answer, const TMap<FName, FVandrelChoiceDefinition>& Choices,
                         FName ChoiceId, FName OptionId, EVandrelChoiceOutcome Outcome)
{
	FVandrelTalkChoice& Choice = Answer.Choice;
	Choice.Outcome = Outcome;
	Choice.ChoiceId = ChoiceId;
	Choice.RecordedOptionId = OptionId;
	// The id serves as the label until a matching option is found, so a removed choice or option
	// still shows some text.
	Choice.RecordedLabel = OptionId.ToString();
	if (const FVandrelChoiceDefinition* Definition = Choices.Find(ChoiceId))
	{
		for (const FVandrelChoiceOption& Option : Definition->Options)
		{
			if (Option.Id == OptionId)
			{
				Choice.RecordedLabel = Option.Label;
				break;
			}
		}
	}
}
} // namespace VandrelTalk
