// A talk answer composed in the zone's order (head, rows, the first row as
// head, farewell, then the choice side), what it asks and leads with, how the
// talk window draws it, and the answer's refusal and words.

#include "VandrelChoice.h"
#include "VandrelChoiceCard.h"
#include "VandrelChoiceTestRows.h"
#include "VandrelJournal.h"
#include "VandrelQuestMark.h"
#include "VandrelQuestPerson.h"
#include "VandrelTalkLines.h"
#include "VandrelTalkRefusal.h"
#include "VandrelTalkRows.h"
#include "VandrelTalkWords.h"

#include <gtest/gtest.h>

namespace
{
using namespace VandrelQuestTest;
using EOffer = EVandrelTalkOffer;
using EOutcome = EVandrelChoiceOutcome;

FVandrelQuestDefinition FixtureQuest(int32 MinLevel = 1)
{
	// The qualified call is needed: inside its own initialiser the name Quest already means this
	// variable, which hides the helper function.
	FVandrelQuestDefinition Quest = VandrelQuestTest::Quest(
	    TEXT("q_fixture"), TEXT("npc_fixture"), MinLevel,
	    {Step(1, TEXT("gather"), TEXT("mat_reed_fibre"), 2), Step(2, TEXT("deliver"), TEXT("npc_fixture"))});
	Quest.Name = TEXT("Fixture Quest");
	return Quest;
}

// What the zone's talk host does for a press, up to the choice side: a fresh
// answer; the head for the quest the person gives, by its standing; the rows;
// the first row as head; the farewell.
FVandrelTalkAnswer Compose(const FVandrelNpcDefinition& Npc,
                           const TMap<FName, FVandrelQuestDefinition>& Quests, FName HeadQuest,
                           const FVandrelJournalSnapshot& Journal, int32 Level)
{
	FVandrelTalkAnswer Answer;
	Answer.Attempt = 7;
	Answer.NpcId = Npc.Id;
	Answer.Name = Npc.DisplayName;
	// Standing is 0 without a journal row, 1 for an active quest, 2 for an active one ready to
	// turn in, and 3 for a row in any other state.
	uint8 Standing = 0;
	bool bUnderLevel = false;
	// Stays true throughout, so this helper composes no answer for a quest held back by its
	// prerequisites.
	bool bPrerequisitesMet = true;
	// A head quest that the map lacks leaves the quest id and name unset, and the line is then
	// chosen from the starting values above.
	if (const FVandrelQuestDefinition* Quest = Quests.Find(HeadQuest))
	{
		Answer.QuestId = Quest->Id;
		Answer.QuestName = Quest->Name;
		if (const FVandrelJournalQuest* Row = VandrelJournal::FindQuest(Journal, Quest->Id))
		{
			Standing = Row->State == TEXT("active") ? (VandrelQuest::IsReadyToTurnIn(*Row) ? 2 : 1) : 3;
		}
		bUnderLevel = Level < Quest->MinLevel;
	}
	const FName Key =
	    VandrelTalk::LineKeyForQuest(Answer.QuestId, Standing, bUnderLevel, bPrerequisitesMet, Answer.Offer);
	// Key is the line wanted, while Answer.LineKey receives the line really used. The two differ
	// when the person has no words for Key and the greeting stands in.
	Answer.Line = VandrelTalk::LineOrGreeting(Npc, Key, Answer.LineKey);
	Answer.Entries = VandrelTalk::BuildEntries(Npc, Quests, Journal, Level, 0);
	// Has to follow BuildEntries, because it takes the head from the rows that call has just put
	// in the answer.
	VandrelTalk::AdoptFirstEntry(Answer, Npc);
	Answer.Farewell = VandrelTalk::FarewellLine(Npc);
	return Answer;
}

// The journal is empty, so the standing is 0 and only the level decides. The defaults put level 5
// against a minimum of 1, which offers the quest; Offered(3, 1) puts level 1 against 3, which
// holds it back.
FVandrelTalkAnswer Offered(int32 MinLevel = 1, int32 Level = 5)
{
	return Compose(FixturePerson(), Quests({FixtureQuest(MinLevel)}), N(TEXT("q_fixture")), {}, Level);
}

TEST(VandrelTalk, TheZonesAnswerOffersTheFixtureQuestBeforeAnyChoiceIsKnown)
{
	const FVandrelTalkAnswer Answer = Offered();
	EXPECT_EQ(Answer.Attempt, 7);
	EXPECT_EQ(Answer.NpcId, N(TEXT("npc_fixture")));
	EXPECT_EQ(Answer.Name, FString(TEXT("Fixture Person")));
	EXPECT_EQ(Answer.QuestId, N(TEXT("q_fixture")));
	EXPECT_EQ(Answer.QuestName, FString(TEXT("Fixture Quest")));
	EXPECT_EQ(Answer.Offer, EOffer::Accept);
	EXPECT_EQ(Answer.LineKey.ToString(), FString(TEXT("offer:q_fixture")));
	EXPECT_EQ(Answer.Line, FString(TEXT("Offer words.")));
	ASSERT_EQ(Answer.Entries.Num(), 1);
	EXPECT_EQ(Answer.Farewell, FString(TEXT("Until the next tide.")));
	EXPECT_TRUE(Answer.Reason.IsNone());
	// Compose stops before the choice side, so that part must still equal a default one.
	EXPECT_EQ(Answer.Choice, FVandrelTalkChoice());

	const FVandrelTalkAnswer TooLow = Offered(3, 1);
	EXPECT_EQ(TooLow.LineKey.ToString(), FString(TEXT("too_low:q_fixture")));
	EXPECT_EQ(TooLow.Line, FString(TEXT("Too low words.")));
	EXPECT_EQ(TooLow.Offer, EOffer::None);
	EXPECT_TRUE(TooLow.Entries.IsEmpty()) << "a quest held back by level is no row";
}

TEST(VandrelTalk, ReadRecordsHoldingNothingAskTheFixtureChoiceAndDropTheQuestOffer)
{
	const TMap<FName, FVandrelChoiceDefinition> Map = Choices({FixtureChoice()});
	// One answer offers the quest and the other holds it back by level. Both must end up the same,
	// so the pending choice displaces the head whatever its line was.
	for (const FVandrelTalkAnswer& Before : {Offered(), Offered(3, 1)})
	{
		FVandrelTalkAnswer Answer = Before;
		// Records that were read and hold nothing are the one state in which the choice may be
		// asked; other tests show unread or filled records asking nothing.
		VandrelTalk::OfferPendingChoice(Answer, FixturePerson(), Map, Records(true, {}));
		const FVandrelTalkChoice& Choice = Answer.Choice;
		EXPECT_EQ(Choice.ChoiceId, N(TEXT("choice_fixture")));
		EXPECT_EQ(Choice.Prompt, FString(TEXT("Prompt words?")));
		ASSERT_EQ(Choice.Options.Num(), 2);
		EXPECT_EQ(Choice.Options[0], (FVandrelChoiceOption{N(TEXT("opt_first")), TEXT("First label"), 1}));
		EXPECT_EQ(Choice.Options[1], (FVandrelChoiceOption{N(TEXT("opt_second")), TEXT("Second label"), 2}));
		EXPECT_EQ(Choice.Outcome, EOutcome::None);
		// While a choice is asked the quest, its offer and the rows all go, and the greeting
		// replaces the quest's line. The window then has one thing to answer.
		EXPECT_TRUE(Answer.QuestId.IsNone());
		EXPECT_TRUE(Answer.QuestName.IsEmpty());
		EXPECT_EQ(Answer.Offer, EOffer::None);
		EXPECT_TRUE(Answer.Entries.IsEmpty());
		EXPECT_EQ(Answer.LineKey, N(TEXT("greeting")));
		EXPECT_EQ(Answer.Line, FString(TEXT("Greeting words.")));
		EXPECT_TRUE(Answer.LeadKey.IsNone());
		EXPECT_TRUE(Answer.LeadLines.IsEmpty());
		// Only the head, the rows and the choice change; the farewell and the attempt number come
		// through untouched.
		EXPECT_EQ(Answer.Farewell, Before.Farewell);
		EXPECT_EQ(Answer.Attempt, Before.Attempt);

		// The card asks with two options shown and draws no quest act, since the offer behind that
		// act was removed.
		EXPECT_EQ(VandrelChoice::ComposeCard(Answer),
		          (FVandrelChoiceCard{TEXT(""), true, 2, 0, false, EOutcome::None}));
	}
}

TEST(VandrelTalk, ARecordedChoiceKeepsItsOptionAndLabelAndLeadsWithItsLines)
{
	const TMap<FName, FVandrelChoiceDefinition> Map = Choices({FixtureChoice()});
	struct FCase
	{
		const TCHAR* Option;
		const TCHAR* Label;
		TArray<FString> Lead;
	};
	const FCase Cases[] = {
	    {TEXT("opt_first"),
	     TEXT("First label"),
	     {TEXT("First, first sentence."), TEXT("First, second sentence.")}},
	    {TEXT("opt_second"), TEXT("Second label"), {TEXT("Second words.")}},
	};
	for (const FCase& Case : Cases)
	{
		const std::string Name = FString(Case.Option).ToUtf8();
		FVandrelTalkAnswer Answer = Offered();
		// The asking half of the exchange: before anything is recorded, both options are open.
		VandrelTalk::OfferPendingChoice(Answer, FixturePerson(), Map, Records(true, {}));
		ASSERT_EQ(Answer.Choice.Options.Num(), 2) << Name;

		// The press lands: the zone records it, then asks the next pending choice.
		FVandrelTalkAnswer Recorded = Offered();
		VandrelTalk::RecordChoiceOutcome(Recorded, Map, N(TEXT("choice_fixture")), N(Case.Option),
		                                 EOutcome::Chosen);
		// The records now hold the choice, so nothing is left to ask. The call still adds the lead
		// lines for the recorded option, and it must not wipe the outcome set just before.
		VandrelTalk::OfferPendingChoice(Recorded, FixturePerson(), Map,
		                                Records(true, {{TEXT("choice_fixture"), Case.Option}}));
		const FVandrelTalkChoice& Choice = Recorded.Choice;
		EXPECT_EQ(Choice.ChoiceId, N(TEXT("choice_fixture"))) << Name;
		EXPECT_TRUE(Choice.Prompt.IsEmpty()) << Name;
		EXPECT_TRUE(Choice.Options.IsEmpty()) << Name;
		EXPECT_EQ(Choice.Outcome, EOutcome::Chosen) << Name;
		EXPECT_EQ(Choice.RecordedOptionId, N(Case.Option)) << Name;
		EXPECT_EQ(Choice.RecordedLabel, FString(Case.Label)) << Name;
		EXPECT_EQ(Recorded.QuestId, N(TEXT("q_fixture"))) << Name << ": the head keeps its quest";
		EXPECT_EQ(Recorded.Offer, EOffer::Accept) << Name;
		EXPECT_EQ(Recorded.Line, FString(TEXT("Offer words."))) << Name << ": the lead comes before the line";
		EXPECT_EQ(Recorded.Entries.Num(), 1) << Name;
		EXPECT_FALSE(Recorded.bActed) << Name;
		// The lead's key is made from the option's id, as in "choice:opt_second" for opt_second.
		EXPECT_EQ(Recorded.LeadKey, VandrelChoice::OptionLineKey(N(Case.Option))) << Name;
		EXPECT_EQ(Recorded.LeadLines, Case.Lead) << Name;

		const FVandrelChoiceCard Card = VandrelChoice::ComposeCard(Recorded);
		EXPECT_FALSE(Card.bAsks) << Name;
		EXPECT_EQ(Card.ShownOptions, 0) << Name;
		EXPECT_TRUE(Card.bQuestActDrawn) << Name << ": the quest act is back";
		EXPECT_EQ(Card.Outcome, EOutcome::Chosen) << Name;
		// Several lead lines become one text with an empty line between them; a single line, as
		// for opt_second, gets no separator.
		EXPECT_EQ(Card.LeadText, FString::Join(Case.Lead, TEXT("\n\n"))) << Name;
	}
	FVandrelTalkAnswer First = Offered();
	// No outcome is recorded here, so the lead comes from the records alone. The expected text is
	// written out in full to pin the separator without relying on Join.
	VandrelTalk::OfferPendingChoice(First, FixturePerson(), Map,
	                                Records(true, {{TEXT("choice_fixture"), TEXT("opt_first")}}));
	EXPECT_EQ(VandrelChoice::ComposeCard(First).LeadText,
	          FString(TEXT("First, first sentence.\n\nFirst, second sentence.")));
}

TEST(VandrelTalk, TheChoiceSideAsksNothingWithoutAPendingChoice)
{
	const TMap<FName, FVandrelChoiceDefinition> Map = Choices({FixtureChoice()});
	struct FCase
	{
		const char* Name;
		TMap<FName, FVandrelChoiceDefinition> Choices;
		FVandrelChoiceRecords Records;
		FVandrelNpcDefinition Npc;
		const TCHAR* LeadKey;
	};
	// The same person under another id: the lines are still there, but the fixture choice is not
	// this person's to ask.
	FVandrelNpcDefinition Other = FixturePerson();
	Other.Id = N(TEXT("npc_other"));
	// Asking and leading are separate. In the second row the records were not read yet hold the
	// choice: nothing is asked, but the lead for opt_second still appears.
	const FCase Cases[] = {
	    {"records not read", Map, Records(false, {}), FixturePerson(), TEXT("")},
	    {"records not read, holding the choice", Map,
	     Records(false, {{TEXT("choice_fixture"), TEXT("opt_second")}}), FixturePerson(),
	     TEXT("choice:opt_second")},
	    {"records holding the choice", Map, Records(true, {{TEXT("choice_fixture"), TEXT("opt_second")}}),
	     FixturePerson(), TEXT("choice:opt_second")},
	    {"content without choices", {}, Records(true, {}), FixturePerson(), TEXT("")},
	    {"a person who asks no choice", Map, Records(true, {}), Other, TEXT("")},
	};
	for (const FCase& Case : Cases)
	{
		const FVandrelTalkAnswer Before = Offered();
		FVandrelTalkAnswer Answer = Before;
		VandrelTalk::OfferPendingChoice(Answer, Case.Npc, Case.Choices, Case.Records);
		EXPECT_EQ(Answer.LeadKey, N(Case.LeadKey)) << Case.Name;
		// The two lead fields are copied from the result, so the comparison covers every other
		// field at once. The lead itself is checked by its key above.
		FVandrelTalkAnswer Expected = Before;
		Expected.LeadKey = Answer.LeadKey;
		Expected.LeadLines = Answer.LeadLines;
		EXPECT_EQ(Answer, Expected) << Case.Name << ": nothing asked, the head, the rows and the line stay";
		const FVandrelChoiceCard Card = VandrelChoice::ComposeCard(Answer);
		EXPECT_FALSE(Card.bAsks) << Case.Name;
		EXPECT_TRUE(Card.bQuestActDrawn) << Case.Name;
	}
}

TEST(VandrelTalk, TheRecordedOutcomeSurvivesTheNextAskAndALabelFallsBackToTheOptionId)
{
	const TMap<FName, FVandrelChoiceDefinition> Map = Choices({FixtureChoice()});
	FVandrelTalkAnswer Answer = Offered();
	// AlreadyChosen goes the same way as Chosen: the label is looked up, and the outcome must
	// outlast the ask that follows.
	VandrelTalk::RecordChoiceOutcome(Answer, Map, N(TEXT("choice_fixture")), N(TEXT("opt_second")),
	                                 EOutcome::AlreadyChosen);
	VandrelTalk::OfferPendingChoice(Answer, FixturePerson(), Map,
	                                Records(true, {{TEXT("choice_fixture"), TEXT("opt_second")}}));
	EXPECT_EQ(Answer.Choice.Outcome, EOutcome::AlreadyChosen);
	EXPECT_EQ(Answer.Choice.RecordedLabel, FString(TEXT("Second label")));
	EXPECT_EQ(Answer.LeadKey, N(TEXT("choice:opt_second")));
	EXPECT_EQ(VandrelChoice::ComposeCard(Answer).Outcome, EOutcome::AlreadyChosen);

	struct FCase
	{
		const char* Name;
		const TCHAR* Choice;
		const TCHAR* Option;
		const TCHAR* Label;
	};
	// When the choice or the option is not in the content, the option's id serves as its label, so
	// there is still something to show. Names compare without regard to case, so OPT_FIRST finds
	// "First label".
	const FCase Cases[] = {
	    {"an option the choice lacks", TEXT("choice_fixture"), TEXT("opt_elsewhere"), TEXT("opt_elsewhere")},
	    {"a choice the content lacks", TEXT("choice_gone"), TEXT("opt_first"), TEXT("opt_first")},
	    {"the option in capitals", TEXT("CHOICE_FIXTURE"), TEXT("OPT_FIRST"), TEXT("First label")},
	};
	for (const FCase& Case : Cases)
	{
		FVandrelTalkAnswer Plain = Offered();
		const FVandrelTalkAnswer Before = Plain;
		VandrelTalk::RecordChoiceOutcome(Plain, Map, N(Case.Choice), N(Case.Option), EOutcome::Chosen);
		EXPECT_EQ(Plain.Choice.RecordedLabel, FString(Case.Label)) << Case.Name;
		// The choice id is kept even when the content has no such choice.
		EXPECT_EQ(Plain.Choice.ChoiceId, N(Case.Choice)) << Case.Name;
		FVandrelTalkAnswer Expected = Before;
		Expected.Choice = Plain.Choice;
		EXPECT_EQ(Plain, Expected) << Case.Name << ": nothing else changes";
	}

	// A fresh ask after an answer that recorded nothing leaves no choice id behind.
	FVandrelTalkAnswer Asked = Offered();
	// The same answer is asked twice. The first call fills in the id, the prompt and the options;
	// the second finds the choice recorded and must empty them, as no outcome was set that would
	// keep them.
	VandrelTalk::OfferPendingChoice(Asked, FixturePerson(), Map, Records(true, {}));
	VandrelTalk::OfferPendingChoice(Asked, FixturePerson(), Map,
	                                Records(true, {{TEXT("choice_fixture"), TEXT("opt_first")}}));
	EXPECT_TRUE(Asked.Choice.ChoiceId.IsNone());
	EXPECT_TRUE(Asked.Choice.Options.IsEmpty());
}

TEST(VandrelTalk, ARefusalCarriesOnlyItsPersonAttemptWordAndDetail)
{
	const FVandrelTalkAnswer Refused =
	    VandrelTalk::MakeRefusal(N(TEXT("npc_smith")), 3, N(TEXT("out_of_reach")), TEXT("too far"));
	// Built from a default answer with four fields set, so anything else the refusal filled in
	// would fail the comparison.
	FVandrelTalkAnswer Expected;
	Expected.Attempt = 3;
	Expected.NpcId = N(TEXT("npc_smith"));
	Expected.Reason = N(TEXT("out_of_reach"));
	Expected.Detail = TEXT("too far");
	EXPECT_EQ(Refused, Expected);
	EXPECT_EQ(Refused.Offer, EOffer::None);
	EXPECT_TRUE(Refused.Line.IsEmpty());
	// A default answer has no reason, which is how an answer that was not refused is told from a
	// refusal.
	EXPECT_TRUE(FVandrelTalkAnswer().Reason.IsNone());
	EXPECT_FALSE(FVandrelTalkAnswer().bActed);
	EXPECT_EQ(FVandrelTalkAnswer().Choice.Outcome, EOutcome::None);

	const TArray<FName> Words = VandrelTalk::ZoneReasons();
	// The order is compared as well as the words, so adding, dropping or moving a reason means
	// changing this list too.
	EXPECT_EQ(Words, (TArray<FName>{N(TEXT("not_admitted")), N(TEXT("no_pawn")), N(TEXT("dead")),
	                                N(TEXT("no_such_person")), N(TEXT("no_person_actor")),
	                                N(TEXT("no_reach_row")), N(TEXT("out_of_reach")), N(TEXT("no_quest")),
	                                N(TEXT("not_sent")), N(TEXT("unanswered")), N(TEXT("no_talk_host"))}));
	// A set drops repeats, so 11 entries for 11 words shows that no two are the same, even when
	// they differ only in capitals.
	EXPECT_EQ(TSet<FName>(Words).Num(), 11);
}
} // namespace
