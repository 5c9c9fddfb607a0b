// Talk rows and the head: which quests a person lists, in which order, with
// which line, and how the first row becomes the head of the answer.

#include "VandrelTalkRows.h"
#include "VandrelQuestTestRows.h"
#include "VandrelTalkLines.h"

#include <gtest/gtest.h>

namespace
{
using namespace VandrelQuestTest;
using EOffer = EVandrelTalkOffer;

const TCHAR* const Harbour = TEXT("npc_harbourmaster");
const TCHAR* const Tracker = TEXT("npc_tracker");
const TCHAR* const Greeting = TEXT("The tide brings us what it likes.");

// The harbourmaster as the rows meet her.
FVandrelNpcDefinition RowsHarbourmaster()
{
	// Only q_first has an offer line of its own and only q_elsewhere a complete line. Any other
	// quest listed at her must fall back to the greeting's key and words, which is why so many
	// expected rows carry Greeting.
	return Person(Harbour, TEXT("Halla Tideward"),
	              {{TEXT("greeting"), Greeting},
	               {TEXT("offer:q_first"), TEXT("First offer words.")},
	               {TEXT("complete:q_elsewhere"), TEXT("You brought it back.")}});
}

FVandrelNpcDefinition Vessa()
{
	return Person(Tracker, TEXT("Vessa"), {{TEXT("greeting"), TEXT("Tracker greeting.")}});
}

// A gather step, then a deliver step to DeliverTo (the giver unless said).
FVandrelQuestDefinition RowQuest(const TCHAR* Id, const TCHAR* Giver, int32 MinLevel,
                                 const TCHAR* DeliverTo = nullptr)
{
	return Quest(Id, Giver, MinLevel,
	             {Step(1, TEXT("gather"), TEXT("mat_reed_fibre"), 3),
	              Step(2, TEXT("deliver"), DeliverTo != nullptr ? DeliverTo : Giver)});
}

// A ready quest has gathered 3 of 3, an unready one 1 of 3. The deliver step stays undone in both,
// so a quest counts as ready to hand in when delivery is all that is left. DeliverTo decides who
// may list that turn-in.
FVandrelJournalQuest Held(const TCHAR* Id, const TCHAR* DeliverTo, bool bReady,
                          const TCHAR* State = TEXT("active"))
{
	return JournalQuest(Id, State,
	                    {JournalStep(1, TEXT("gather"), TEXT("mat_reed_fibre"), bReady, 3, bReady ? 3 : 1),
	                     JournalStep(2, TEXT("deliver"), DeliverTo, false)});
}

// Builds an expected row. The quest name is the id followed by " name", which has to match how the
// quest fixture names its quests, or the row comparison fails on the name alone.
FVandrelTalkEntry Row(const TCHAR* QuestId, EOffer Offer, const TCHAR* LineKey, const TCHAR* Line,
                      bool bTrivial = false, bool bRepeatable = false)
{
	// The entry takes bRepeatable before bTrivial, the reverse of this helper's parameters. Both
	// are bool, so swapping them here would still compile and would quietly exchange the two
	// marks.
	return {
	    FName(QuestId), FString(QuestId) + TEXT(" name"), Offer, bRepeatable, bTrivial, FName(LineKey), Line};
}

FVandrelJournalSnapshot Journal(std::initializer_list<FVandrelJournalQuest> Quests)
{
	FVandrelJournalSnapshot Journal;
	Journal.Quests = Quests;
	Journal.Version = 1;
	return Journal;
}

// One person, the quests that exist, the player's journal and level, and the rows expected from
// them in order. Gap is how far a quest may lie below the player's level before its offer is
// marked trivial; 0 turns the mark off.
struct FRowsCase
{
	const char* Name;
	FVandrelNpcDefinition Npc;
	TArray<FVandrelQuestDefinition> Quests;
	FVandrelJournalSnapshot Journal;
	int32 Level;
	int32 Gap;
	TArray<FVandrelTalkEntry> Rows;
};

TEST(VandrelTalk, RowsGoTurnInsFirstThenOffersThenQuestsInHandThenByLevelAndName)
{
	// Used offered, ready and in hand. The repeatable mark is expected on the offer and on the
	// turn-in, but not on the row of a quest that is merely in hand.
	FVandrelQuestDefinition Repeatable = RowQuest(TEXT("q_again"), Harbour, 2);
	Repeatable.bIsRepeatable = true;
	const FVandrelTalkEntry First =
	    Row(TEXT("q_first"), EOffer::Accept, TEXT("offer:q_first"), TEXT("First offer words."));
	// At level 3 this quest sorts after the level 1 q_first. It has no line of its own, so its row
	// reports the greeting key together with the greeting's words.
	const FVandrelTalkEntry Second = Row(TEXT("q_second"), EOffer::Accept, TEXT("greeting"), Greeting);
	// Player level 5 with gap 3 shows the trivial mark: q_first at level 1 is 4 levels below and
	// is marked, q_second at level 3 is 2 below and is not. The marked offer drops behind the
	// plain one although its level is lower. With gap 0 not even level 50 marks anything. Ids with
	// a trailing number sort by that number, so q_9 precedes q_10, where plain text order would
	// put q_10 first.
	const FRowsCase Cases[] = {
	    {"two offers by level",
	     RowsHarbourmaster(),
	     {RowQuest(TEXT("q_first"), Harbour, 1), RowQuest(TEXT("q_second"), Harbour, 3)},
	     {},
	     5,
	     0,
	     {First, Second}},
	    {"two offers of one level by id",
	     RowsHarbourmaster(),
	     {RowQuest(TEXT("q_beta"), Harbour, 2), RowQuest(TEXT("q_alpha"), Harbour, 2)},
	     {},
	     5,
	     0,
	     {Row(TEXT("q_alpha"), EOffer::Accept, TEXT("greeting"), Greeting),
	      Row(TEXT("q_beta"), EOffer::Accept, TEXT("greeting"), Greeting)}},
	    {"names by their number: q_9 before q_10",
	     RowsHarbourmaster(),
	     {RowQuest(TEXT("q_10"), Harbour, 2), RowQuest(TEXT("q_9"), Harbour, 2)},
	     {},
	     5,
	     0,
	     {Row(TEXT("q_9"), EOffer::Accept, TEXT("greeting"), Greeting),
	      Row(TEXT("q_10"), EOffer::Accept, TEXT("greeting"), Greeting)}},
	    {"a turn-in before an offer",
	     RowsHarbourmaster(),
	     {RowQuest(TEXT("q_first"), Harbour, 1), RowQuest(TEXT("q_held"), Harbour, 4)},
	     Journal({Held(TEXT("q_held"), Harbour, true)}),
	     5,
	     0,
	     {Row(TEXT("q_held"), EOffer::TurnIn, TEXT("greeting"), Greeting), First}},
	    {"a quest in hand after an offer",
	     RowsHarbourmaster(),
	     {RowQuest(TEXT("q_held"), Harbour, 4), RowQuest(TEXT("q_first"), Harbour, 1)},
	     Journal({Held(TEXT("q_held"), Harbour, false)}),
	     5,
	     0,
	     {First, Row(TEXT("q_held"), EOffer::None, TEXT("greeting"), Greeting)}},
	    {"a quest handed in to her by another giver",
	     RowsHarbourmaster(),
	     {RowQuest(TEXT("q_elsewhere"), Tracker, 1, Harbour)},
	     Journal({Held(TEXT("q_elsewhere"), Harbour, true)}),
	     5,
	     0,
	     {Row(TEXT("q_elsewhere"), EOffer::TurnIn, TEXT("complete:q_elsewhere"),
	          TEXT("You brought it back."))}},
	    {"its giver lists nothing for it",
	     Vessa(),
	     {RowQuest(TEXT("q_elsewhere"), Tracker, 1, Harbour)},
	     Journal({Held(TEXT("q_elsewhere"), Harbour, true)}),
	     5,
	     0,
	     {}},
	    {"level 8 at level 3", RowsHarbourmaster(), {RowQuest(TEXT("q_late"), Harbour, 8)}, {}, 3, 0, {}},
	    {"level 8 at level 8",
	     RowsHarbourmaster(),
	     {RowQuest(TEXT("q_late"), Harbour, 8)},
	     {},
	     8,
	     0,
	     {Row(TEXT("q_late"), EOffer::Accept, TEXT("greeting"), Greeting)}},
	    {"a completed quest",
	     RowsHarbourmaster(),
	     {RowQuest(TEXT("q_first"), Harbour, 1)},
	     Journal({Held(TEXT("q_first"), Harbour, true, TEXT("completed"))}),
	     5,
	     0,
	     {}},
	    {"a trivial gap of 3",
	     RowsHarbourmaster(),
	     {RowQuest(TEXT("q_first"), Harbour, 1), RowQuest(TEXT("q_second"), Harbour, 3)},
	     {},
	     5,
	     3,
	     {Second,
	      Row(TEXT("q_first"), EOffer::Accept, TEXT("offer:q_first"), TEXT("First offer words."), true)}},
	    {"a trivial gap of 0",
	     RowsHarbourmaster(),
	     {RowQuest(TEXT("q_first"), Harbour, 1), RowQuest(TEXT("q_second"), Harbour, 3)},
	     {},
	     50,
	     0,
	     {First, Second}},
	    {"a person with no lines",
	     Person(TEXT("npc_mute"), TEXT("A Quiet Person"), {}),
	     {RowQuest(TEXT("q_quiet"), TEXT("npc_mute"), 1)},
	     {},
	     5,
	     0,
	     {Row(TEXT("q_quiet"), EOffer::Accept, TEXT("greeting"), TEXT("A Quiet Person"))}},
	    {"a repeatable offer beside a plain one",
	     RowsHarbourmaster(),
	     {Repeatable, RowQuest(TEXT("q_first"), Harbour, 1)},
	     {},
	     5,
	     0,
	     {First, Row(TEXT("q_again"), EOffer::Accept, TEXT("greeting"), Greeting, false, true)}},
	    {"a repeatable quest ready to hand in",
	     RowsHarbourmaster(),
	     {Repeatable},
	     Journal({Held(TEXT("q_again"), Harbour, true)}),
	     5,
	     0,
	     {Row(TEXT("q_again"), EOffer::TurnIn, TEXT("greeting"), Greeting, false, true)}},
	    {"a repeatable quest in hand",
	     RowsHarbourmaster(),
	     {Repeatable},
	     Journal({Held(TEXT("q_again"), Harbour, false)}),
	     5,
	     0,
	     {Row(TEXT("q_again"), EOffer::None, TEXT("greeting"), Greeting)}},
	    {"a person without an id",
	     Person(TEXT(""), TEXT("Nobody"), {}),
	     {RowQuest(TEXT("q_first"), TEXT(""), 1)},
	     {},
	     5,
	     0,
	     {}},
	};
	for (const FRowsCase& Case : Cases)
	{
		// The order in which the map yields its quests never shows.
		TMap<FName, FVandrelQuestDefinition> Forward;
		TMap<FName, FVandrelQuestDefinition> Backward;
		for (int32 Index = 0; Index < Case.Quests.Num(); ++Index)
		{
			Forward.Add(Case.Quests[Index].Id, Case.Quests[Index]);
			// Picks from the far end, so Backward receives the same quests in reverse: for two
			// quests, index 0 adds the second. Both maps must give identical rows, which fails if
			// BuildEntries lets map order settle a tie.
			const FVandrelQuestDefinition& Other = Case.Quests[Case.Quests.Num() - 1 - Index];
			Backward.Add(Other.Id, Other);
		}
		// Compares whole arrays, so a missing row, an extra row, a wrong order and a wrong mark,
		// key or line all fail here.
		EXPECT_EQ(VandrelTalk::BuildEntries(Case.Npc, Forward, Case.Journal, Case.Level, Case.Gap), Case.Rows)
		    << Case.Name;
		EXPECT_EQ(VandrelTalk::BuildEntries(Case.Npc, Backward, Case.Journal, Case.Level, Case.Gap),
		          Case.Rows)
		    << Case.Name << " (the map the other way round)";
	}
}

// AdoptFirstEntry has two jobs. If the answer has rows, the first one supplies quest, offer, key
// and line. If it has none but still holds a turn-in for a named quest, the quest is handed in
// elsewhere, and the head becomes that quest's progress line with no offer.
TEST(VandrelTalk, TheHeadTakesTheFirstRowOrTellsAQuestsProgressAtItsGiver)
{
	// This local hides the Tracker id constant above for the rest of the test. It has a progress
	// line for q_elsewhere only, so q_other can exercise the fallback.
	const FVandrelNpcDefinition Tracker =
	    Person(TEXT("npc_tracker"), TEXT("Vessa"),
	           {{TEXT("greeting"), TEXT("Tracker greeting.")},
	            {TEXT("progress:q_elsewhere"), TEXT("Take it to the harbourmaster.")}});
	struct FCase
	{
		const char* Name;
		FVandrelTalkAnswer Before;
		FVandrelTalkAnswer After;
	};
	// The base of each case. Attempt, NpcId, Name and Farewell are carried by copying into both
	// the Before and the After answers, so adopting a row must leave them as they were.
	FVandrelTalkAnswer Greeted;
	Greeted.Attempt = 4;
	Greeted.NpcId = N(TEXT("npc_tracker"));
	Greeted.Name = TEXT("Vessa");
	Greeted.LineKey = N(TEXT("greeting"));
	Greeted.Line = TEXT("Tracker greeting.");
	Greeted.Farewell = TEXT("Walk softly.");

	FVandrelTalkAnswer WithRow = Greeted;
	WithRow.Entries = {{N(TEXT("q_row")), TEXT("Row Quest"), EOffer::Accept, false, false,
	                    N(TEXT("offer:q_row")), TEXT("Row words.")}};
	// Copied from WithRow, so Entries is still filled: the first row is copied into the head and
	// also stays in the list.
	FVandrelTalkAnswer Adopted = WithRow;
	Adopted.QuestId = N(TEXT("q_row"));
	Adopted.QuestName = TEXT("Row Quest");
	Adopted.Offer = EOffer::Accept;
	Adopted.LineKey = N(TEXT("offer:q_row"));
	Adopted.Line = TEXT("Row words.");

	FVandrelTalkAnswer TurnIn = Greeted;
	TurnIn.QuestId = N(TEXT("q_elsewhere"));
	TurnIn.QuestName = TEXT("Elsewhere");
	TurnIn.Offer = EOffer::TurnIn;
	TurnIn.LineKey = N(TEXT("complete:q_elsewhere"));
	TurnIn.Line = TEXT("Tracker greeting.");
	// Quest id and name survive the change; only the offer, the key and the line differ from
	// TurnIn.
	FVandrelTalkAnswer Progress = TurnIn;
	Progress.Offer = EOffer::None;
	Progress.LineKey = N(TEXT("progress:q_elsewhere"));
	Progress.Line = TEXT("Take it to the harbourmaster.");

	// No line exists for progress:q_other, so the result must report the greeting key along with
	// the greeting's words, not the progress key it looked for.
	FVandrelTalkAnswer TurnInElsewhere = TurnIn;
	TurnInElsewhere.QuestId = N(TEXT("q_other"));
	FVandrelTalkAnswer ProgressGreeting = TurnInElsewhere;
	ProgressGreeting.Offer = EOffer::None;
	ProgressGreeting.LineKey = N(TEXT("greeting"));
	ProgressGreeting.Line = TEXT("Tracker greeting.");

	// Without a quest id there is no progress line to look up, so the answer is expected back
	// unchanged, turn-in offer included.
	FVandrelTalkAnswer TurnInNoQuest = TurnIn;
	TurnInNoQuest.QuestId = FName();
	// Same quest and no rows, but an Accept offer. Only a leftover turn-in is rewritten, so this
	// one also comes back unchanged.
	FVandrelTalkAnswer Offer = TurnIn;
	Offer.Offer = EOffer::Accept;

	const FCase Cases[] = {
	    {"one row", WithRow, Adopted},
	    {"no rows, a turn-in handed in elsewhere", TurnIn, Progress},
	    {"no rows, and no progress line either", TurnInElsewhere, ProgressGreeting},
	    {"no rows, a turn-in naming no quest", TurnInNoQuest, TurnInNoQuest},
	    {"no rows, an offer", Offer, Offer},
	    {"no rows, a greeting", Greeted, Greeted},
	};
	for (const FCase& Case : Cases)
	{
		FVandrelTalkAnswer Answer = Case.Before;
		VandrelTalk::AdoptFirstEntry(Answer, Tracker);
		EXPECT_EQ(Answer, Case.After) << Case.Name;
	}
}

TEST(VandrelTalk, LinesAreFoundByKeyAtTheLowestSortOrderAndFallBackToTheGreeting)
{
	const FVandrelNpcDefinition Halla = Harbourmaster();
	// Three lines share one key. The one listed first has sort order 2 and loses to the two that
	// give no order; between those two the earlier listed wins, so the answer is "First."
	const FVandrelNpcDefinition Odd = Person(TEXT("npc_odd"), TEXT("Odd"),
	                                         {{TEXT("greeting"), TEXT("Second."), 2},
	                                          {TEXT("greeting"), TEXT("First.")},
	                                          {TEXT("greeting"), TEXT("Also first.")}});
	const FVandrelNpcDefinition Mute = Person(TEXT("npc_mute"), TEXT("A Quiet Person"), {});
	// The wanted line is listed second but has sort order 1 against 2, so taking the first match
	// in list order would return the wrong farewell.
	const FVandrelNpcDefinition TwoFarewells =
	    Person(TEXT("npc_harbourmaster"), TEXT("Halla Tideward"),
	           {{TEXT("farewell"), TEXT("And the south ones too."), 2},
	            {TEXT("farewell"), TEXT("Mind the north flats after dark."), 1}});

	// FindNpcLine returns a pointer to the line and does not fall back: a key without a line gives
	// nullptr, as "trade" shows below. The fallback to the greeting belongs to LineOrGreeting. The
	// ASSERT stops the test before a null pointer is read.
	const FVandrelNpcLine* Offer = VandrelTalk::FindNpcLine(
	    Halla, VandrelTalk::QuestLineKey(TEXT("offer"), N(TEXT("q_dezazar_arrival"))));
	ASSERT_NE(Offer, nullptr);
	EXPECT_EQ(Offer->Text, FString(TEXT("Cut me five lengths of reed.")));
	EXPECT_EQ(VandrelTalk::FindNpcLine(Halla, N(TEXT("trade"))), nullptr);
	// Comparing pointers shows that both spellings reach the very same line, not merely one with
	// equal text.
	EXPECT_EQ(VandrelTalk::FindNpcLine(Halla, N(TEXT("OFFER:Q_DEZAZAR_ARRIVAL"))), Offer)
	    << "keys compare as names";
	ASSERT_NE(VandrelTalk::FindNpcLine(Odd, N(TEXT("greeting"))), nullptr);
	EXPECT_EQ(VandrelTalk::FindNpcLine(Odd, N(TEXT("greeting")))->Text, FString(TEXT("First.")));

	struct FCase
	{
		const char* Name;
		const FVandrelNpcDefinition* Npc;
		const TCHAR* Key;
		const TCHAR* Words;
		const TCHAR* KeyUsed;
	};
	// The fallback has two stages. A missing key gives the greeting, and a person with no greeting
	// gives their display name. Both stages report "greeting" as the key used, so a caller cannot
	// tell from the key whether a greeting line existed.
	const FCase Cases[] = {
	    {"her offer line", &Halla, TEXT("offer:q_dezazar_arrival"), TEXT("Cut me five lengths of reed."),
	     TEXT("offer:q_dezazar_arrival")},
	    {"a key she has no line for", &Halla, TEXT("trade"), TEXT("The tide brings us what it likes."),
	     TEXT("greeting")},
	    {"the greeting itself", &Halla, TEXT("greeting"), TEXT("The tide brings us what it likes."),
	     TEXT("greeting")},
	    {"two greetings", &Odd, TEXT("offer:q_x"), TEXT("First."), TEXT("greeting")},
	    {"no lines at all", &Mute, TEXT("offer:q_x"), TEXT("A Quiet Person"), TEXT("greeting")},
	    {"no greeting asked of nobody", &Mute, TEXT("greeting"), TEXT("A Quiet Person"), TEXT("greeting")},
	};
	for (const FCase& Case : Cases)
	{
		// Starts with a name that no case expects, so a path that forgets to write the key is
		// caught.
		FName Used(TEXT("left_over"));
		EXPECT_EQ(VandrelTalk::LineOrGreeting(*Case.Npc, N(Case.Key), Used), FString(Case.Words))
		    << Case.Name;
		EXPECT_EQ(Used, N(Case.KeyUsed)) << Case.Name;
	}

	EXPECT_EQ(VandrelTalk::FarewellLine(Halla), FString(TEXT("Mind the north flats after dark.")));
	EXPECT_EQ(VandrelTalk::FarewellLine(TwoFarewells), FString(TEXT("Mind the north flats after dark.")));
	// Vessa and Odd have greetings but no farewell, and Mute has no lines at all. For each of them
	// the result is an empty string, so a missing farewell stays missing instead of borrowing
	// other words.
	EXPECT_EQ(VandrelTalk::FarewellLine(Vessa()), FString()) << "never the greeting";
	EXPECT_EQ(VandrelTalk::FarewellLine(Odd), FString());
	EXPECT_EQ(VandrelTalk::FarewellLine(Mute), FString());
}

// LineKeyForQuest picks the key and the offer together from the quest's standing. Level and
// prerequisites matter only at standing 0, before the quest is taken; once it is active they no
// longer change the result.
TEST(VandrelTalk, TheLineKeyFollowsTheQuestsStanding)
{
	struct FCase
	{
		const char* Name;
		const TCHAR* QuestId;
		// As the cases use it: 0 is not taken, 1 active with work left, 2 active and ready, 3
		// completed. Any other number, such as 200, must act like no quest to talk about and give
		// the greeting.
		uint8 Standing;
		bool bUnderLevel;
		bool bPrerequisitesMet;
		const TCHAR* Key;
		EOffer Offer;
	};
	const TCHAR* Arrival = TEXT("q_dezazar_arrival");
	// Level is judged before prerequisites: with both failing the key is too_low, not the
	// greeting. With the level reached and a prerequisite missing, the greeting is used and
	// nothing is offered, so the player gets no special line for that.
	const FCase Cases[] = {
	    {"no quest", TEXT(""), 0, false, true, TEXT("greeting"), EOffer::None},
	    {"no quest, though active", TEXT(""), 2, false, true, TEXT("greeting"), EOffer::None},
	    {"under level", Arrival, 0, true, true, TEXT("too_low:q_dezazar_arrival"), EOffer::None},
	    {"under level, a prerequisite missing", Arrival, 0, true, false, TEXT("too_low:q_dezazar_arrival"),
	     EOffer::None},
	    {"old enough", Arrival, 0, false, true, TEXT("offer:q_dezazar_arrival"), EOffer::Accept},
	    {"old enough, a prerequisite missing", Arrival, 0, false, false, TEXT("greeting"), EOffer::None},
	    {"active with work left", Arrival, 1, false, true, TEXT("progress:q_dezazar_arrival"), EOffer::None},
	    {"active with work left, under level", Arrival, 1, true, false, TEXT("progress:q_dezazar_arrival"),
	     EOffer::None},
	    {"active and ready", Arrival, 2, false, true, TEXT("complete:q_dezazar_arrival"), EOffer::TurnIn},
	    {"active and ready, under level", Arrival, 2, true, true, TEXT("complete:q_dezazar_arrival"),
	     EOffer::TurnIn},
	    {"completed", Arrival, 3, false, true, TEXT("greeting"), EOffer::None},
	    {"another standing", Arrival, 200, false, true, TEXT("greeting"), EOffer::None},
	};
	for (const FCase& Case : Cases)
	{
		// Preset to TurnIn, so the cases expecting None or Accept fail if the function leaves its
		// out argument untouched.
		EOffer Offer = EOffer::TurnIn;
		const FName Key = VandrelTalk::LineKeyForQuest(N(Case.QuestId), Case.Standing, Case.bUnderLevel,
		                                               Case.bPrerequisitesMet, Offer);
		EXPECT_EQ(Key.ToString(), FString(Case.Key)) << Case.Name;
		EXPECT_EQ(Offer, Case.Offer) << Case.Name;
	}
	EXPECT_EQ(VandrelTalk::QuestLineKey(TEXT("too_low"), N(TEXT("q_dezazar_wolves"))).ToString(),
	          FString(TEXT("too_low:q_dezazar_wolves")));
	EXPECT_EQ(VandrelTalk::QuestLineKey(TEXT("offer"), N(TEXT("q_first"))), N(TEXT("offer:q_first")));
	// The tag puts "npc:" before the id exactly as given, so smith becomes npc:smith.
	EXPECT_EQ(VandrelTalk::NpcTag(N(TEXT("smith"))).ToString(), FString(TEXT("npc:smith")));
	EXPECT_EQ(VandrelTalk::NpcTag(N(TEXT("dezazar_harbour"))), N(TEXT("npc:dezazar_harbour")));
}
} // namespace
