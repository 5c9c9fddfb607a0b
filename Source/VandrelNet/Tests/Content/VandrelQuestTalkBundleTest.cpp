// The core module's quest, talk and choice rules over rows as the content
// readers read them from a bundle document, and journals as character-service
// answers them: the quest-talk fixture bundle (the harbourmaster, the tracker,
// the fixture person with choice_fixture, and their quests).

#include "Containers/StringConv.h"
#include "Math/Vector.h"
#include "VandrelChoice.h"
#include "VandrelChoiceCard.h"
#include "VandrelChoiceRows.h"
#include "VandrelContentTestSupport.h"
#include "VandrelDueExplore.h"
#include "VandrelExploreTags.h"
#include "VandrelJournal.h"
#include "VandrelJournalClient.h"
#include "VandrelPeopleRows.h"
#include "VandrelQuestMark.h"
#include "VandrelQuestPerson.h"
#include "VandrelQuestStepTargets.h"
#include "VandrelReach.h"
#include "VandrelRecordedChoices.h"
#include "VandrelTalkFarewell.h"
#include "VandrelTalkLines.h"
#include "VandrelTalkRefusal.h"
#include "VandrelTalkRows.h"

#include <gtest/gtest.h>

namespace
{
using EMark = EVandrelQuestMark;
using EOffer = EVandrelTalkOffer;

FName N(const TCHAR* Text)
{
	return FName(Text);
}

// GoogleTest builds a new fixture object for each test, so the three maps are read from the file
// again every time and no test sees another's changes.
class VandrelQuestTalkBundle : public ::testing::Test
{
protected:
	// A failed ASSERT in SetUp keeps the test body from running, so the tests may use FindChecked
	// on the maps without first asking whether the file was loaded.
	void SetUp() override
	{
		FString Text;
		const FString Path = FString(VANDREL_NET_FIXTURE_DIR) + TEXT("/content_quests_talk_v89.json");
		ASSERT_TRUE(FFileHelper::LoadFileToString(Text, *Path)) << Path.ToUtf8();
		// The readers are handed the same parsed document along with 89, the number that the
		// fixture's file name also carries.
		const TSharedPtr<FJsonObject> Bundle = VandrelContentTest::Document(Text);
		ASSERT_TRUE(VandrelContent::ParseNpcs(Bundle, 89, Npcs));
		ASSERT_TRUE(VandrelContent::ParseQuests(Bundle, 89, Quests));
		ASSERT_TRUE(VandrelContent::ParseChoices(Bundle, 89, Choices));
	}

	// FindChecked halts on an id the fixture lacks, so a misspelt id shows at once. The returned
	// reference points into the map and is good as long as Npcs is not changed.
	const FVandrelNpcDefinition& Npc(const TCHAR* Id) const { return Npcs.FindChecked(N(Id)); }

	// A journal as character-service answers GET /characters/c1/quests, read
	// by the zone's journal client; the records of the answer's choices too.
	static FVandrelJournalSnapshot Journal(const char* QuestsJson,
	                                       FVandrelChoiceRecords* OutRecords = nullptr,
	                                       const char* ChoicesJson = nullptr)
	{
		// QuestsJson is the inside of the list without its brackets: an empty string gives a
		// character with no quests, and several quests are joined by commas in the caller's text.
		// ChoicesJson, in contrast, has to bring its own brackets.
		std::string Body = std::string(R"({"id":"c1","quests":[)") + QuestsJson + "]";
		// Null leaves the choices field out altogether, while "[]" writes an empty one.
		// ReadRecords treats these differently, and the choice test depends on it.
		if (ChoicesJson != nullptr)
		{
			Body += std::string(R"(,"choices":)") + ChoicesJson;
		}
		Body += "}";
		const FString Text(UTF8_TO_TCHAR(Body.c_str()));
		FVandrelJournalSnapshot Journal;
		FString Sentence;
		// EXPECT is used because ASSERT returns without a value and so cannot stand in a function
		// that returns a snapshot. After a failure the caller goes on with whatever ParseJournal
		// left in Journal.
		EXPECT_TRUE(UVandrelJournalClient::ParseJournal(Text, TEXT("c1"), Journal, Sentence))
		    << Sentence.ToUtf8();
		if (OutRecords != nullptr)
		{
			// The choice records are read from the same text in a separate pass; ParseJournal does
			// not deliver them.
			VandrelChoice::ReadRecords(Text, *OutRecords);
		}
		return Journal;
	}

	TMap<FName, FVandrelNpcDefinition> Npcs;
	TMap<FName, FVandrelQuestDefinition> Quests;
	TMap<FName, FVandrelChoiceDefinition> Choices;
};

// The arrival quest's row with its talk and gather steps as given.
std::string ArrivalJson(const char* State, bool bTalked, bool bGathered)
{
	// Produces the bare JSON words true and false; in quotes they would be strings.
	const auto Flag = [](bool bSet) { return std::string(bSet ? "true" : "false"); };
	// The gather count follows bGathered, 5 of 5 or 2 of 5, so count and flag never contradict
	// each other. The deliver step stays unsatisfied whatever the arguments, even with the state
	// "completed", which means a reader has to take completion from the state and not from the
	// steps.
	return std::string(
	           R"({"quest_id":"q_dezazar_arrival","character_quest_id":41,"name":"What the Tide Left",)") +
	       R"("state":")" + State + R"(","min_level":1,"steps":[)" +
	       R"({"step_no":1,"kind":"talk","target_ref":"npc_harbourmaster","satisfied":)" + Flag(bTalked) +
	       "}," +
	       R"({"step_no":2,"kind":"gather","target_ref":"mat_reed_fibre","required_count":5,"current":)" +
	       (bGathered ? "5" : "2") + R"(,"satisfied":)" + Flag(bGathered) + "}," +
	       R"({"step_no":3,"kind":"deliver","target_ref":"npc_harbourmaster","satisfied":false}]})";
}

// Walks one person's mark through the life of a quest: offered, in progress, ready, then finished
// or abandoned, where the mark passes to the next quests. The second half holds the quest fixed
// and varies level and gap to find where an offer becomes trivial.
TEST_F(VandrelQuestTalkBundle, TheHarbourmastersMarkFollowsTheArrivalQuestThroughEveryJournalState)
{
	struct FCase
	{
		const char* Name;
		std::string Quests;
		int32 Level;
		EMark Mark;
		const TCHAR* QuestId;
	};
	// The quest is ready to turn in once talk and gather are satisfied and only the deliver step
	// is open. Handed in or abandoned, it no longer gives the mark, which then falls to the posts:
	// unavailable at level 1, available at level 3. A plain character comparison of the ids would
	// put q_10 ahead of q_9, so that is not the order in use.
	const FCase Cases[] = {
	    {"not taken", "", 1, EMark::Available, TEXT("q_dezazar_arrival")},
	    {"taken", ArrivalJson("active", false, false), 1, EMark::InProgress, TEXT("q_dezazar_arrival")},
	    {"talked to", ArrivalJson("active", true, false), 1, EMark::InProgress, TEXT("q_dezazar_arrival")},
	    {"reed gathered", ArrivalJson("active", true, true), 1, EMark::ReadyToTurnIn,
	     TEXT("q_dezazar_arrival")},
	    // Done, the posts are still out of level: the first by name order, q_9, names it.
	    {"handed in", ArrivalJson("completed", true, true), 1, EMark::Unavailable, TEXT("q_9")},
	    {"abandoned", ArrivalJson("abandoned", true, false), 1, EMark::Unavailable, TEXT("q_9")},
	    {"handed in, level 3", ArrivalJson("completed", true, true), 3, EMark::Available, TEXT("q_9")},
	};
	for (const FCase& Case : Cases)
	{
		const FVandrelJournalSnapshot Read = Journal(Case.Quests.c_str());
		// The closing 0 is the trivial gap. Zero switches that rule off, so level alone can never
		// turn an offer trivial in these cases.
		const FVandrelQuestMarkJudgement Judged =
		    VandrelQuestMark::ForNpc(N(TEXT("npc_harbourmaster")), Quests, Read.Quests, Case.Level, 0);
		EXPECT_EQ(Judged.Mark, Case.Mark)
		    << Case.Name << ": " << VandrelQuestMark::Word(Judged.Mark).ToUtf8();
		// A quest is named even when the mark is Unavailable, so a name in QuestId does not mean
		// that something can be accepted.
		EXPECT_EQ(Judged.QuestId, N(Case.QuestId)) << Case.Name;
		EXPECT_FALSE(Judged.bRepeatable) << Case.Name;
	}
	EXPECT_EQ(VandrelQuest::TurnInPerson(Quests.FindChecked(N(TEXT("q_dezazar_arrival")))),
	          N(TEXT("npc_harbourmaster")))
	    << "the reader sorted the steps: the deliver step closes";

	struct FGapCase
	{
		int32 Level;
		int32 Gap;
		EMark Mark;
	};
	// An offer is trivial when the character is at least Gap levels above the quest, here measured
	// from level 1. Level 6 with gap 5 gives 6 - 1 = 5, trivial; level 5 gives 4, still available.
	// At level 60 the difference is 59, so gap 59 makes it trivial and gap 60 does not. A gap of
	// zero or less turns the rule off.
	const FGapCase Gaps[] = {
	    {6, 5, EMark::Trivial},     {5, 5, EMark::Available}, {60, 0, EMark::Available},
	    {60, -3, EMark::Available}, {60, 59, EMark::Trivial}, {60, 60, EMark::Available},
	};
	const FVandrelQuestDefinition& Arrival = Quests.FindChecked(N(TEXT("q_dezazar_arrival")));
	for (const FGapCase& Case : Gaps)
	{
		// The empty journal means that the quest was never taken, which is the state in which the
		// gap matters here.
		const FVandrelQuestMarkJudgement Judged =
		    VandrelQuestMark::ForQuest(N(TEXT("npc_harbourmaster")), Arrival, {}, Case.Level, Case.Gap);
		EXPECT_EQ(Judged.Mark, Case.Mark) << "level " << Case.Level << ", gap " << Case.Gap;
		// Trivial is a judgement of its own and not the lack of one: the mark is returned but not
		// drawn, while an available quest is drawn.
		EXPECT_EQ(VandrelQuestMark::IsDrawn(Judged.Mark), Case.Mark != EMark::Trivial)
		    << "level " << Case.Level << ", gap " << Case.Gap;
	}
}

// Checks whole rows, so a change in order, line key or spoken line fails just as a missing row
// does.
TEST_F(VandrelQuestTalkBundle, TheHarbourmastersRowsGoTurnInOfferInHandThenByLevelAndName)
{
	const FVandrelNpcDefinition& Halla = Npc(TEXT("npc_harbourmaster"));
	const auto Row =
	    [](const TCHAR* QuestId, const TCHAR* Name, EOffer Offer, const TCHAR* Key, const TCHAR* Line)
	{ return FVandrelTalkEntry{N(QuestId), Name, Offer, false, false, N(Key), Line}; };
	// The two posts are spoken with the greeting's key and line, not with an offer key of their
	// own as the arrival has. Their rows are the same in all four cases; only their place relative
	// to the arrival changes.
	const FVandrelTalkEntry Nine = Row(TEXT("q_9"), TEXT("The Ninth Post"), EOffer::Accept, TEXT("greeting"),
	                                   TEXT("The tide brings us what it likes."));
	const FVandrelTalkEntry Ten = Row(TEXT("q_10"), TEXT("The Tenth Post"), EOffer::Accept, TEXT("greeting"),
	                                  TEXT("The tide brings us what it likes."));
	struct FCase
	{
		const char* Name;
		std::string Quests;
		TArray<FVandrelTalkEntry> Rows;
	};
	// The arrival moves through the list as its state changes. As an offer it precedes the posts,
	// which open at a higher level; in hand it drops below them with no act to press; ready, it
	// returns to the top as a turn-in; handed in, it has no row.
	const FCase Cases[] = {
	    {"nothing taken",
	     "",
	     {Row(TEXT("q_dezazar_arrival"), TEXT("What the Tide Left"), EOffer::Accept,
	          TEXT("offer:q_dezazar_arrival"), TEXT("Cut me five lengths of reed.")),
	      Nine, Ten}},
	    {"the arrival in hand",
	     ArrivalJson("active", true, false),
	     {Nine, Ten,
	      Row(TEXT("q_dezazar_arrival"), TEXT("What the Tide Left"), EOffer::None,
	          TEXT("progress:q_dezazar_arrival"), TEXT("Five. Not four."))}},
	    {"the arrival ready",
	     ArrivalJson("active", true, true),
	     {Row(TEXT("q_dezazar_arrival"), TEXT("What the Tide Left"), EOffer::TurnIn,
	          TEXT("complete:q_dezazar_arrival"), TEXT("Good reed. The tide was kind.")),
	      Nine, Ten}},
	    {"the arrival handed in", ArrivalJson("completed", true, true), {Nine, Ten}},
	};
	for (const FCase& Case : Cases)
	{
		// Level 3 is high enough for both posts to be offered, and gap 0 keeps the level 1 arrival
		// from being judged trivial.
		EXPECT_EQ(VandrelTalk::BuildEntries(Halla, Quests, Journal(Case.Quests.c_str()), 3, 0), Case.Rows)
		    << Case.Name;
	}
	// A quest that cannot be accepted yet gives no row at all, so a person can have quests in the
	// bundle and still return an empty list.
	EXPECT_TRUE(VandrelTalk::BuildEntries(Npc(TEXT("npc_tracker")), Quests, Journal(""), 3, 0).IsEmpty())
	    << "the wolves wait for the arrival";
}

// Three answers are composed from journals with the same empty quest list; they differ only in the
// choice records. So any difference in offer, line or rows comes from the choice side and not from
// the quests.
TEST_F(VandrelQuestTalkBundle, AnAnswerComposedInTheZonesOrderAsksTheFixtureChoiceUntilItIsRecorded)
{
	const FVandrelNpcDefinition& Person = Npc(TEXT("npc_fixture"));
	// The zone's order: a fresh answer, the head, the rows, the first row as
	// head, the farewell; then the choice side once the journal answer came.
	const auto Compose = [&](const FVandrelJournalSnapshot& Journal)
	{
		FVandrelTalkAnswer Answer;
		Answer.Attempt = 2;
		Answer.NpcId = Person.Id;
		Answer.Name = Person.DisplayName;
		const FVandrelQuestDefinition& Quest = Quests.FindChecked(N(TEXT("q_fixture")));
		Answer.QuestId = Quest.Id;
		Answer.QuestName = Quest.Name;
		const FName Key = VandrelTalk::LineKeyForQuest(Quest.Id, 0, false, true, Answer.Offer);
		Answer.Line = VandrelTalk::LineOrGreeting(Person, Key, Answer.LineKey);
		Answer.Entries = VandrelTalk::BuildEntries(Person, Quests, Journal, 1, 0);
		// This needs Entries to be filled already, so it has to come after BuildEntries; the head
		// of the answer then agrees with the first row.
		VandrelTalk::AdoptFirstEntry(Answer, Person);
		Answer.Farewell = VandrelTalk::FarewellLine(Person);
		return Answer;
	};

	// Read and empty: the choice is asked, its lower sort order first, and the offer goes.
	FVandrelChoiceRecords Empty;
	// The explicit empty list is what makes bRead true: the records were read and there are none.
	// That is the condition for asking, and it is not the same as having no records because the
	// answer lacked the field.
	const FVandrelJournalSnapshot Fresh = Journal("", &Empty, "[]");
	ASSERT_TRUE(Empty.bRead);
	FVandrelTalkAnswer Asked = Compose(Fresh);
	// The accept offer is required before the choice side runs. Without it, the None expected
	// further down could simply mean that there was nothing to withdraw.
	ASSERT_EQ(Asked.Offer, EOffer::Accept);
	// A pending choice takes over the whole answer: it fills the options, clears the quest, its
	// offer and the rows, and sets the line back to the greeting, so the player is not shown a
	// quest act next to the question.
	VandrelTalk::OfferPendingChoice(Asked, Person, Choices, Empty);
	EXPECT_EQ(Asked.Choice.ChoiceId, N(TEXT("choice_fixture")));
	EXPECT_EQ(Asked.Choice.Prompt, FString(TEXT("Prompt words?")));
	ASSERT_EQ(Asked.Choice.Options.Num(), 2);
	EXPECT_EQ(Asked.Choice.Options[0].Id, N(TEXT("opt_first")));
	EXPECT_EQ(Asked.Choice.Options[1].Id, N(TEXT("opt_second")));
	EXPECT_EQ(Asked.Offer, EOffer::None);
	EXPECT_TRUE(Asked.QuestId.IsNone());
	EXPECT_TRUE(Asked.Entries.IsEmpty());
	EXPECT_EQ(Asked.Line, FString(TEXT("Greeting words.")));
	EXPECT_EQ(VandrelChoice::ComposeCard(Asked),
	          (FVandrelChoiceCard{TEXT(""), true, 2, 0, false, EVandrelChoiceOutcome::None}));

	// The press on opt_first is judged, keyed and recorded; the next journal answer carries it.
	const FVandrelChoiceDefinition& Choice = Choices.FindChecked(N(TEXT("choice_fixture")));
	// An empty name means that the press is allowed. Otherwise the returned name is the reason, as
	// with choice_already_made further down, where the only thing against the press is the
	// recorded outcome.
	EXPECT_TRUE(VandrelChoice::JudgeReason(true, Choice.NpcId == Person.Id, true, Empty.bRead,
	                                       EVandrelChoiceOutcome::None)
	                .IsNone());
	EXPECT_EQ(VandrelChoice::ActKey(TEXT("c1"), Choice.Id, N(TEXT("opt_first"))).Len(), 47);
	FVandrelChoiceRecords Held;
	const FVandrelJournalSnapshot After = Journal(
	    "", &Held,
	    R"([{"choice_id":"choice_fixture","option_id":"opt_first","chosen_at":"2026-09-26T22:00:00+00:00"}])");
	FVandrelTalkAnswer Recorded = Compose(After);
	// The outcome is written before the pending choice is looked for, as a press would be handled.
	// The call is given only ids, so the label and the lead lines checked below have to be looked
	// up in Choices.
	VandrelTalk::RecordChoiceOutcome(Recorded, Choices, Choice.Id, N(TEXT("opt_first")),
	                                 EVandrelChoiceOutcome::Chosen);
	// Held now contains the choice, so it is no longer pending. The call adds no options and
	// leaves alone both the outcome just written and the quest offer.
	VandrelTalk::OfferPendingChoice(Recorded, Person, Choices, Held);
	EXPECT_TRUE(Recorded.Choice.Options.IsEmpty());
	EXPECT_EQ(Recorded.Choice.Outcome, EVandrelChoiceOutcome::Chosen);
	EXPECT_EQ(Recorded.Choice.RecordedOptionId, N(TEXT("opt_first")));
	EXPECT_EQ(Recorded.Choice.RecordedLabel, FString(TEXT("First label")));
	EXPECT_EQ(Recorded.LeadKey.ToString(), FString(TEXT("choice:opt_first")));
	EXPECT_EQ(Recorded.LeadLines,
	          (TArray<FString>{TEXT("First, first sentence."), TEXT("First, second sentence.")}));
	EXPECT_EQ(Recorded.Offer, EOffer::Accept) << "the quest act is back";
	EXPECT_EQ(Recorded.Line, FString(TEXT("Offer words.")));
	EXPECT_EQ(VandrelChoice::JudgeReason(true, true, true, Held.bRead, EVandrelChoiceOutcome::AlreadyChosen),
	          N(TEXT("choice_already_made")))
	    << "a press on the other option now";

	// A journal answer without choices: the records are not read, and nothing is asked.
	FVandrelChoiceRecords Unread;
	// With no third argument the body has no choices field, so bRead stays false. This stands for
	// not knowing what was chosen, not for nothing chosen.
	const FVandrelJournalSnapshot Plain = Journal("", &Unread);
	EXPECT_FALSE(Unread.bRead);
	FVandrelTalkAnswer NotAsked = Compose(Plain);
	// The full copy lets the comparison cover the entire answer. With unread records the call must
	// change nothing, because asking could put a question to the player that was already answered.
	const FVandrelTalkAnswer Before = NotAsked;
	VandrelTalk::OfferPendingChoice(NotAsked, Person, Choices, Unread);
	EXPECT_EQ(NotAsked, Before);
	EXPECT_TRUE(VandrelChoice::ComposeCard(NotAsked).bQuestActDrawn);
}

TEST_F(VandrelQuestTalkBundle, TheWolvesJournalHasOneExploreDueAtAPointItsTagsDeclare)
{
	// The steps are written in the order 3, 2, 1, so the explore step comes last in the text. The
	// result must carry its step number, 1, and not its position. The arrival is there too, but it
	// is completed and has no explore step.
	const FVandrelJournalSnapshot Read = Journal(
	    (ArrivalJson("completed", true, true) +
	     R"(,{"quest_id":"q_dezazar_wolves","character_quest_id":42,"name":"The North Line","state":"active",)"
	     R"("min_level":8,"steps":[{"step_no":3,"kind":"talk","target_ref":"npc_tracker","satisfied":false},)"
	     R"({"step_no":2,"kind":"kill","target_ref":"sumphjort","required_count":6,"current":2,"satisfied":false},)"
	     R"({"step_no":1,"kind":"explore","target_ref":"dezazar_north_line","satisfied":false}]})")
	        .c_str());
	const TArray<FVandrelDueExplore> Due = VandrelQuest::DueExplores(Read);
	ASSERT_EQ(Due.Num(), 1);
	EXPECT_EQ(Due[0], (FVandrelDueExplore{TEXT("42"), N(TEXT("q_dezazar_wolves")), 1,
	                                      N(TEXT("dezazar_north_line"))}));
	// The key is made from the character's own quest number and the step number, 42 and 1.
	// Repeating the same step gives the same key, while another taking of the quest under another
	// number gives a new one.
	EXPECT_EQ(VandrelQuest::ExploreLedgerKey(Due[0].CharacterQuestId, Due[0].StepNo),
	          FString(TEXT("explore:42:1")));

	FName Slug;
	double Reach = 0.0;
	FString Reason;
	// The reach tag stands before the slug tag here and after it in the loop below, so the order
	// of tags does not matter. Leading zeros are allowed: 0600 reads as 600.
	ASSERT_TRUE(VandrelQuest::ParseExploreTags(
	    {N(TEXT("explore_reach_uu:0600")), N(TEXT("explore:dezazar_north_line"))}, Slug, Reach, Reason))
	    << Reason.ToUtf8();
	EXPECT_EQ(Slug, Due[0].Slug);
	EXPECT_EQ(Reach, 600.0);
	const FVector Point(6700.0, 4800.0, 0.0);
	// The reach is inclusive and ignores height. The first position is exactly 600 away on the
	// ground, 4800 - 4200; with its 80 units of height the distance would be about 605 and would
	// fail. The second is 601 away and lies outside.
	EXPECT_TRUE(VandrelReach::IsWithinSquared(FVector(6700.0, 4200.0, 80.0), Point, Reach));
	EXPECT_FALSE(VandrelReach::IsWithinSquared(FVector(6700.0, 4199.0, 0.0), Point, Reach));
	// Only plain digits giving a positive number are accepted, so a fraction and the exponent form
	// 6e2 are refused although 6e2 equals 600. The eight-digit value is refused as well, under the
	// same reason.
	for (const TCHAR* Bad : {TEXT("0"), TEXT("600.5"), TEXT("6e2"), TEXT("12345678")})
	{
		EXPECT_FALSE(VandrelQuest::ParseExploreTags(
		    {N(TEXT("explore:dezazar_north_line")), FName(FString(TEXT("explore_reach_uu:")) + Bad)}, Slug,
		    Reach, Reason))
		    << FString(Bad).ToUtf8();
		// Slug still held dezazar_north_line from the successful parse, and the slug tag in this
		// list is valid too. It must nevertheless be cleared, so that a caller cannot use a point
		// whose reach was rejected.
		EXPECT_TRUE(Slug.IsNone());
		EXPECT_TRUE(Reason.Contains(TEXT("not a positive whole number"))) << Reason.ToUtf8();
	}

	// The kill of a deer names the wolves quest; reed fibre no longer names the handed-in arrival.
	EXPECT_TRUE(VandrelQuest::ActiveStepTargetsAny(Read.Quests, EVandrelStepFamily::Creatures,
	                                               TSet<FName>({N(TEXT("sumphjort"))})));
	// The arrival is in the journal and has a gather step for this very item, but the quest is
	// completed. The check therefore looks at the state of the quest as well as at its targets.
	EXPECT_FALSE(VandrelQuest::ActiveStepTargetsAny(Read.Quests, EVandrelStepFamily::Items,
	                                                TSet<FName>({N(TEXT("mat_reed_fibre"))})));
	// The tracker marks the wolves quest in hand (the kill is not done).
	EXPECT_EQ(VandrelQuestMark::ForNpc(N(TEXT("npc_tracker")), Quests, Read.Quests, 8, 0).Mark,
	          EMark::InProgress);
}

// The farewell travels inside the answer, and FarewellText decides on closing whether it is
// spoken. An empty result means that nothing is said.
TEST_F(VandrelQuestTalkBundle, TheHarbourmastersFarewellIsSaidOnlyWhenAConversationCloses)
{
	const FVandrelNpcDefinition& Halla = Npc(TEXT("npc_harbourmaster"));
	FVandrelTalkAnswer Greeting;
	Greeting.NpcId = Halla.Id;
	Greeting.Name = Halla.DisplayName;
	Greeting.Line = VandrelTalk::LineOrGreeting(Halla, N(TEXT("greeting")), Greeting.LineKey);
	Greeting.Farewell = VandrelTalk::FarewellLine(Halla);
	// Spaces and Padded are copies of the greeting that differ in the farewell alone, so their
	// results show only how white space is handled.
	FVandrelTalkAnswer Spaces = Greeting;
	Spaces.Farewell = TEXT(" \t ");
	FVandrelTalkAnswer Padded = Greeting;
	// The padding must vanish from the result: this case expects exactly the same sentence as the
	// unpadded greeting.
	Padded.Farewell = TEXT("  ") + Greeting.Farewell + TEXT("  ");
	const FVandrelTalkAnswer Refusal =
	    VandrelTalk::MakeRefusal(Halla.Id, 1, N(TEXT("out_of_reach")), TEXT("too far"));

	struct FCase
	{
		const char* Name;
		const FVandrelTalkAnswer* Answer;
		bool bConversation;
		bool bToCounter;
		const TCHAR* Said;
	};
	// The spoken text is the person's name, a colon and a space, then the farewell, so the name
	// does not belong in the farewell line of the content.
	const TCHAR* Farewell = TEXT("Halla Tideward: Mind the north flats after dark.");
	// The first two cases speak and the other four stay silent, each for one reason: the answer is
	// a refusal, the player goes on to the counter, no conversation had begun, or nothing is left
	// after trimming. The answer is the same greeting in both flag cases, so there the flags alone
	// decide.
	const FCase Cases[] = {
	    {"closing after her greeting", &Greeting, true, false, Farewell},
	    {"a farewell with spaces around it", &Padded, true, false, Farewell},
	    {"a refusal", &Refusal, true, false, TEXT("")},
	    {"going on to her counter", &Greeting, true, true, TEXT("")},
	    {"before she answered", &Greeting, false, false, TEXT("")},
	    {"a farewell of white space", &Spaces, true, false, TEXT("")},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(VandrelTalk::FarewellText(*Case.Answer, Case.bConversation, Case.bToCounter),
		          FString(Case.Said))
		    << Case.Name;
	}
}
} // namespace
