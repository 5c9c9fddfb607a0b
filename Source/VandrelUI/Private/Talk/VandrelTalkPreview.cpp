/*
 * Composes the answers, journals and quests that the conversation previews show without asking a
 * zone. The fixed harbourmaster answers all come from Harbour, which fills the answer's head and
 * one matching entry. The other composers start from Greeting and add rows, a choice or a farewell
 * out of the maps they are given. Those that can fail clear their outputs first, return false with
 * a reason and leave the answer empty. The inputs are never changed: PersonAnswer edits a copy of
 * the quests.
 */
#include "VandrelTalkPreview.h"

#include "VandrelChoiceRecords.h"
#include "VandrelTalkLines.h"
#include "VandrelTalkRows.h"

#include <algorithm>
#include <vector>

namespace
{
const TCHAR* const NpcId = TEXT("npc_harbourmaster");
const TCHAR* const QuestId = TEXT("q_dezazar_arrival");
const TCHAR* const QuestName = TEXT("What the Tide Left");

// Fills the head of the answer and then one entry with the same quest, offer, key and line. The
// two must agree, because the list is drawn from the entry while the head holds the quest as it
// stands before a row is picked. The vendor id makes such an answer open on the list, not on the
// quest's page.
FVandrelTalkAnswer Harbour(const TCHAR* Prefix, const FString& Line, EVandrelTalkOffer Offer)
{
	FVandrelTalkAnswer Answer;
	Answer.Attempt = 1;
	Answer.NpcId = FName(NpcId);
	Answer.Name = VandrelTalkPreview::HarbourmasterName;
	Answer.QuestId = FName(QuestId);
	Answer.QuestName = QuestName;
	Answer.LineKey = VandrelTalk::QuestLineKey(Prefix, Answer.QuestId);
	Answer.Line = Line;
	Answer.Offer = Offer;
	Answer.VendorId = FName(TEXT("vend_dezazar_harbour"));
	FVandrelTalkEntry Entry;
	Entry.QuestId = Answer.QuestId;
	Entry.QuestName = Answer.QuestName;
	Entry.Offer = Offer;
	Entry.LineKey = Answer.LineKey;
	Entry.Line = Line;
	Answer.Entries.Add(Entry);
	return Answer;
}

FVandrelQuestStep DefinitionStep(int32 No, const TCHAR* Kind, const TCHAR* Text, const TCHAR* Target,
                                 int32 Required)
{
	FVandrelQuestStep Made;
	Made.StepNo = No;
	Made.Kind = FName(Kind);
	Made.Text = Text;
	Made.TargetRef = FName(Target);
	Made.RequiredCount = Required;
	return Made;
}

// The greeting answer the zone itself would give: the greeting line, else the name.
FVandrelTalkAnswer Greeting(const FVandrelNpcDefinition& Npc)
{
	FVandrelTalkAnswer Answer;
	Answer.Attempt = 1;
	Answer.NpcId = Npc.Id;
	Answer.Name = Npc.DisplayName;
	FName Spoken;
	Answer.Line = VandrelTalk::LineOrGreeting(Npc, FName(TEXT("greeting")), Spoken);
	// The key stays "greeting" whatever name LineOrGreeting reports in Spoken, which is not used.
	Answer.LineKey = FName(TEXT("greeting"));
	return Answer;
}

// A strict ordering, as std::sort requires: equal pairs compare false both ways. Order 2 comes
// before order 5 whatever the ids; with equal orders the ids decide. They are compared in lower
// case because an FName treats case as equal but may print in either.
bool ByOrderThenId(int32 OrderA, FName IdA, int32 OrderB, FName IdB)
{
	if (OrderA != OrderB)
	{
		return OrderA < OrderB;
	}
	return IdA.ToString().ToLower() < IdB.ToString().ToLower();
}
} // namespace

namespace VandrelTalkPreview
{
FVandrelJournalStep JournalStep(int32 No, const TCHAR* Kind, const TCHAR* Text, const TCHAR* Target,
                                int32 Current, int32 Required, bool bSatisfied)
{
	FVandrelJournalStep Made;
	Made.StepNo = No;
	Made.Kind = FName(Kind);
	Made.Text = Text;
	Made.TargetRef = FName(Target);
	Made.Current = Current;
	Made.RequiredCount = Required;
	Made.bSatisfied = bSatisfied;
	return Made;
}

// The header's extern declaration gives this constant external linkage; without it a const at
// namespace scope would be private to one source file.
const TCHAR* const HarbourmasterName = TEXT("Halla Tideward");

FVandrelTalkAnswer OfferAnswer()
{
	return Harbour(
	    TEXT("offer"),
	    TEXT("Something is out on the flats that should not float. Cut me five lengths of reed on the way "
	         "back and I will tell you what I think it is."),
	    EVandrelTalkOffer::Accept);
}

FVandrelTalkAnswer ProgressAnswer(const FVandrelNpcDefinition* Npc)
{
	FVandrelTalkAnswer Answer = Harbour(TEXT("progress"), HarbourmasterName, EVandrelTalkOffer::None);
	if (Npc)
	{
		FName Spoken;
		Answer.Name = Npc->DisplayName;
		// Harbour has already built the "progress" key for this quest, so the line is looked up
		// under the same key the answer carries.
		Answer.Line = VandrelTalk::LineOrGreeting(*Npc, Answer.LineKey, Spoken);
		// The entry must take the new line too, since AnswerForRow copies the entry's line over
		// the head and would otherwise bring back the placeholder.
		Answer.Entries[0].Line = Answer.Line;
	}
	return Answer;
}

FVandrelTalkAnswer TurnInAnswer()
{
	return Harbour(
	    TEXT("complete"),
	    TEXT("Reed keeps its shape when it is woven right. This drawing shows how. Take it to the forge -- "
	         "the smith owes me."),
	    EVandrelTalkOffer::TurnIn);
}

FVandrelTalkAnswer CompletedAnswer()
{
	// Line, key and quest name stay as they were at the turn-in, because the closing view quotes
	// that line and names that quest.
	FVandrelTalkAnswer Answer = TurnInAnswer();
	Answer.Offer = EVandrelTalkOffer::None;
	Answer.bActed = true;
	Answer.Entries.Reset();
	return Answer;
}

FVandrelJournalSnapshot JournalInProgress()
{
	FVandrelJournalQuest Quest;
	Quest.CharacterQuestId = TEXT("preview-0000-4000-8000-000000000001");
	Quest.QuestId = FName(QuestId);
	Quest.Name = QuestName;
	Quest.State = FName(TEXT("active"));
	Quest.MinLevel = 1;
	Quest.Steps = {JournalStep(1, TEXT("talk"), TEXT("Speak with the harbourmaster."), NpcId, 1, 1, true),
	               JournalStep(2, TEXT("gather"), TEXT("Cut five lengths of reed fibre."),
	                           TEXT("mat_reed_fibre"), 2, 5, false),
	               JournalStep(3, TEXT("deliver"), TEXT("Bring the fibre back."), NpcId, 0, 1, false)};
	FVandrelJournalSnapshot Journal;
	Journal.Quests.Add(Quest);
	Journal.Version = 1;
	return Journal;
}

FVandrelJournalSnapshot JournalReady()
{
	FVandrelJournalSnapshot Journal = JournalInProgress();
	// Relies on the order in JournalInProgress, where the gather is the second step; a step put in
	// before it would have to move this index. The count goes from 2 of 5 to 5 of 5.
	FVandrelJournalStep& Gather = Journal.Quests[0].Steps[1];
	Gather.Current = Gather.RequiredCount;
	Gather.bSatisfied = true;
	return Journal;
}

FVandrelQuestDefinition GreyedQuest()
{
	FVandrelQuestDefinition Quest;
	Quest.Id = FName(TEXT("q_dezazar_wolves"));
	Quest.Name = TEXT("The North Grazing Line");
	Quest.RegionId = FName(TEXT("dezazar"));
	Quest.GiverNpcId = FName(TEXT("npc_tracker"));
	Quest.Summary = TEXT("The deer have doubled since spring.");
	Quest.MinLevel = 8;
	Quest.PrerequisiteQuestIds.Add(FName(QuestId));
	Quest.Steps = {DefinitionStep(1, TEXT("explore"), TEXT("Walk the north grazing line."), TEXT(""), 1),
	               DefinitionStep(2, TEXT("kill"), TEXT("Thin the herd where it has stripped the reed."),
	                              TEXT("sumphjort"), 6),
	               DefinitionStep(3, TEXT("talk"), TEXT("Tell the tracker what the ground told you."),
	                              TEXT("npc_tracker"), 1)};
	return Quest;
}

bool FarewellAnswer(const TMap<FName, FVandrelNpcDefinition>& People, FName Npc,
                    FVandrelTalkAnswer& OutAnswer, FString& OutReason)
{
	// Cleared before the lookup, so a failure does not leave the caller with an earlier answer.
	OutAnswer = FVandrelTalkAnswer();
	OutReason.Empty();
	const FVandrelNpcDefinition* Found = People.Find(Npc);
	if (!Found)
	{
		OutReason = FString::Printf(TEXT("This bundle carries no person %s, so nobody says goodbye."),
		                            *Npc.ToString());
		return false;
	}
	OutAnswer = Greeting(*Found);
	OutAnswer.Farewell = VandrelTalk::FarewellLine(*Found);
	return true;
}

bool BuildChoiceAnswer(const TMap<FName, FVandrelChoiceDefinition>& Choices,
                       const TMap<FName, FVandrelNpcDefinition>& People, int32 Option,
                       FVandrelTalkAnswer& OutAnswer, FString& OutReason)
{
	OutAnswer = FVandrelTalkAnswer();
	OutReason.Empty();
	if (Choices.IsEmpty())
	{
		OutReason = TEXT("This bundle carries no choice, so nobody asks one.");
		return false;
	}
	// Holds pointers into the map, which stay valid because Choices is not changed here. The sort
	// is needed since a TMap has no order to rely on, and the preview should pick the same choice
	// on every run.
	std::vector<const FVandrelChoiceDefinition*> Sorted;
	for (const auto& Pair : Choices)
	{
		Sorted.push_back(&Pair.Value);
	}
	std::sort(Sorted.begin(), Sorted.end(),
	          [](const FVandrelChoiceDefinition* A, const FVandrelChoiceDefinition* B)
	          { return ByOrderThenId(A->SortOrder, A->Id, B->SortOrder, B->Id); });
	const FVandrelChoiceDefinition* Choice = nullptr;
	const FVandrelNpcDefinition* Asker = nullptr;
	// A choice whose asker is not among People is passed over, so one orphaned row does not stop
	// the preview while a later one can be asked.
	for (const FVandrelChoiceDefinition* Candidate : Sorted)
	{
		if (const FVandrelNpcDefinition* Found = People.Find(Candidate->NpcId))
		{
			Choice = Candidate;
			Asker = Found;
			break;
		}
	}
	if (!Choice)
	{
		OutReason = TEXT("This bundle's choices are asked by nobody it carries.");
		return false;
	}
	FVandrelTalkAnswer Answer = Greeting(*Asker);
	FVandrelChoiceRecords Records;
	// Marked as read even when no record follows, so Option 0 hands over a history that is known
	// and empty.
	Records.bRead = true;
	// Zero and negative values take the same road: no option is recorded.
	if (Option > 0)
	{
		std::vector<const FVandrelChoiceOption*> Options;
		for (const FVandrelChoiceOption& Each : Choice->Options)
		{
			Options.push_back(&Each);
		}
		std::sort(Options.begin(), Options.end(),
		          [](const FVandrelChoiceOption* A, const FVandrelChoiceOption* B)
		          { return ByOrderThenId(A->SortOrder, A->Id, B->SortOrder, B->Id); });
		// Options are counted from 1. With three options, 3 picks index 2 and 4 fails here.
		// OutAnswer is still empty at this point because the work is done on the local Answer.
		if (Option > static_cast<int32>(Options.size()))
		{
			OutReason = FString::Printf(TEXT("%s has %d option(s), and option %d was asked for."),
			                            *Choice->Id.ToString(), static_cast<int32>(Options.size()), Option);
			return false;
		}
		const FName Picked = Options[static_cast<size_t>(Option - 1)]->Id;
		// Puts the outcome on the answer for the status line. The record added below is a separate
		// matter: it must be in Records before OfferPendingChoice runs, or the choice just made
		// would still count as pending.
		VandrelTalk::RecordChoiceOutcome(Answer, Choices, Choice->Id, Picked, EVandrelChoiceOutcome::Chosen);
		FVandrelChoiceRecord Record;
		Record.ChoiceId = Choice->Id;
		Record.OptionId = Picked;
		Records.Upsert(Record);
	}
	VandrelTalk::OfferPendingChoice(Answer, *Asker, Choices, Records);
	OutAnswer = Answer;
	return true;
}

bool PersonAnswer(const FString& Stage, const TMap<FName, FVandrelNpcDefinition>& People,
                  const TMap<FName, FVandrelQuestDefinition>& Quests, int32 TrivialGap, FName VendorId,
                  FVandrelTalkAnswer& OutAnswer, FString& OutReason)
{
	OutAnswer = FVandrelTalkAnswer();
	OutReason.Empty();
	const FVandrelNpcDefinition* Npc = People.Find(FName(NpcId));
	if (Npc == nullptr)
	{
		OutReason = TEXT("This bundle carries no harbourmaster, so nobody is spoken to.");
		return false;
	}
	// The stages below rewrite the deer quest, so they work on a copy and leave the bundle's
	// quests alone.
	TMap<FName, FVandrelQuestDefinition> Copy = Quests;
	FVandrelJournalSnapshot Journal;
	int32 Level = 1;
	const FName Deer(TEXT("q_dezazar_wolves"));
	// When the quest is not there, or the stage is another word, the copy stays as it is, the
	// journal stays empty and the level stays 1.
	if (FVandrelQuestDefinition* Quest = Copy.Find(Deer))
	{
		if (Stage == TEXT("two"))
		{
			Quest->GiverNpcId = Npc->Id;
			Quest->MinLevel = 1;
			Quest->PrerequisiteQuestIds.Reset();
		}
		else if (Stage == TEXT("taker") && !Quest->Steps.IsEmpty())
		{
			// Changed before the loop below copies the steps, so that the journal shows the same
			// delivery as the definition.
			FVandrelQuestStep& Last = Quest->Steps.Last();
			Last.Kind = FName(TEXT("deliver"));
			Last.TargetRef = Npc->Id;
			// Held points into Journal.Quests; adding another quest while it is in use could move
			// the array and leave it dangling.
			FVandrelJournalQuest& Held = Journal.Quests.AddDefaulted_GetRef();
			Held.CharacterQuestId = TEXT("preview-0000-4000-8000-000000000002");
			Held.QuestId = Quest->Id;
			Held.Name = Quest->Name;
			Held.State = FName(TEXT("active"));
			Held.MinLevel = Quest->MinLevel;
			for (int32 Index = 0; Index < Quest->Steps.Num(); ++Index)
			{
				const FVandrelQuestStep& Step = Quest->Steps[Index];
				const bool bLast = Index == Quest->Steps.Num() - 1;
				FVandrelJournalStep& Made = Held.Steps.AddDefaulted_GetRef();
				Made.StepNo = Step.StepNo;
				Made.Kind = Step.Kind;
				Made.Text = Step.Text;
				Made.TargetRef = Step.TargetRef;
				Made.RequiredCount = Step.RequiredCount;
				// Required counts of 1, 6 and 1 become 1 of 1, 6 of 6 and 0 of 1, which leaves the
				// delivery as the open step.
				Made.Current = bLast ? 0 : Step.RequiredCount;
				Made.bSatisfied = !bLast;
			}
			Journal.Version = 1;
			// A definition with no level, or a negative one, is played at level 1.
			Level = Quest->MinLevel > 0 ? Quest->MinLevel : 1;
		}
	}
	FVandrelTalkAnswer Answer = Greeting(*Npc);
	// The entries have to be in place before AdoptFirstEntry, which takes the head of the answer
	// from the first of them and replaces the greeting set above.
	Answer.Entries = VandrelTalk::BuildEntries(*Npc, Copy, Journal, Level, TrivialGap);
	VandrelTalk::AdoptFirstEntry(Answer, *Npc);
	Answer.Farewell = VandrelTalk::FarewellLine(*Npc);
	Answer.VendorId = VendorId;
	OutAnswer = Answer;
	return true;
}

FString DescribeRows(const TArray<FVandrelTalkRow>& Rows)
{
	TArray<FString> Words;
	for (const FVandrelTalkRow& Row : Rows)
	{
		Words.Add(Row.Kind == EVandrelTalkRowKind::Quest    ? TEXT("quest")
		          : Row.Kind == EVandrelTalkRowKind::Wares  ? TEXT("wares")
		          : Row.Kind == EVandrelTalkRowKind::Choice ? TEXT("choice")
		                                                    : TEXT("goodbye"));
	}
	return FString::Join(Words, TEXT(","));
}
} // namespace VandrelTalkPreview
