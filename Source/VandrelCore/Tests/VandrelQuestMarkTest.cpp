// Quest marks: who takes a quest in, when it may be handed in, the mark of a
// quest at a person and the strongest mark over a person's quests.

#include "VandrelQuestMark.h"
#include "VandrelJournal.h"
#include "VandrelQuestPerson.h"
#include "VandrelQuestTestRows.h"

#include <gtest/gtest.h>

namespace
{
using namespace VandrelQuestTest;

using EMark = EVandrelQuestMark;

// One row of a marks table: a person, a journal, a level and a gap go in, and the expected
// judgement follows. ExpectMarks puts each row to ForNpc against one quest map, so the tests that
// use it differ only in their map and rows. The later tests pin down the rules beside it: who
// takes a quest in, when it is ready, how marks rank and which journal row speaks for a quest.
struct FMarkCase
{
	const char* Name;
	const TCHAR* Npc;
	TArray<FVandrelJournalQuest> Journal;
	int32 Level;
	// How far a player may outgrow an offer before it turns trivial. With a gap of 5 the arrival
	// quest is still available at level 5 and trivial at level 6. Gaps of 0 and -3 leave it
	// available even at level 60, so a gap that is not positive switches the rule off.
	int32 Gap;
	EMark Mark;
	// Empty in the rows that expect no mark, since then no quest is named either.
	const TCHAR* QuestId;
	// The flag expected on the judgement, not the one on the quest: a repeatable quest in hand
	// still expects false.
	bool bRepeatable;
};

// The checks do not stop at a failure, so one bad row does not hide the rows after it, and the
// case name in each message tells which row it was.
void ExpectMarks(const TMap<FName, FVandrelQuestDefinition>& Quests, const TArray<FMarkCase>& Cases)
{
	for (const FMarkCase& Case : Cases)
	{
		const FVandrelQuestMarkJudgement Judged =
		    VandrelQuestMark::ForNpc(N(Case.Npc), Quests, Case.Journal, Case.Level, Case.Gap);
		EXPECT_EQ(Judged.Mark, Case.Mark)
		    << Case.Name << ": " << VandrelQuestMark::Word(Judged.Mark).ToUtf8();
		EXPECT_EQ(Judged.QuestId, N(Case.QuestId)) << Case.Name;
		EXPECT_EQ(Judged.bRepeatable, Case.bRepeatable) << Case.Name;
	}
}

// The two quests are linked: the wolves open only after the arrival is completed. Until then the
// tracker shows nothing, at level 3 and at level 8 alike. Once it is completed, too low a level
// gives Unavailable instead, so the two unmet conditions look different to the player.
TEST(VandrelQuestMark, TheArrivalAndWolvesQuestsMarkTheirPeopleInEveryJournalState)
{
	const TMap<FName, FVandrelQuestDefinition> Map = Quests({Arrival(), Wolves()});
	const FVandrelJournalQuest Done = ArrivalRow(TEXT("completed"), true, true);
	const TCHAR* Harbour = TEXT("npc_harbourmaster");
	const TCHAR* Tracker = TEXT("npc_tracker");
	const TCHAR* ArrivalId = TEXT("q_dezazar_arrival");
	const TCHAR* WolvesId = TEXT("q_dezazar_wolves");
	// The two flags of ArrivalRow are its talk and gather steps. Both must be done before the mark
	// turns from InProgress to ReadyToTurnIn, and the state word is matched whatever its case. An
	// abandoned arrival is not offered again: at level 1 it gives no mark.
	ExpectMarks(
	    Map, {
	             {"offered at level 1", Harbour, {}, 1, 0, EMark::Available, ArrivalId, false},
	             {"talked to only",
	              Harbour,
	              {ArrivalRow(TEXT("active"), true, false)},
	              1,
	              0,
	              EMark::InProgress,
	              ArrivalId,
	              false},
	             {"nothing done yet",
	              Harbour,
	              {ArrivalRow(TEXT("active"), false, false)},
	              1,
	              0,
	              EMark::InProgress,
	              ArrivalId,
	              false},
	             {"talked and gathered",
	              Harbour,
	              {ArrivalRow(TEXT("active"), true, true)},
	              1,
	              0,
	              EMark::ReadyToTurnIn,
	              ArrivalId,
	              false},
	             {"an active state in capitals",
	              Harbour,
	              {ArrivalRow(TEXT("ACTIVE"), true, true)},
	              1,
	              0,
	              EMark::ReadyToTurnIn,
	              ArrivalId,
	              false},
	             {"completed, level 4", Harbour, {Done}, 4, 0, EMark::None, TEXT(""), false},
	             {"abandoned, level 1",
	              Harbour,
	              {ArrivalRow(TEXT("abandoned"), true, false)},
	              1,
	              0,
	              EMark::None,
	              TEXT(""),
	              false},
	             {"outgrown: level 6, gap 5", Harbour, {}, 6, 5, EMark::Trivial, ArrivalId, false},
	             {"level 5, gap 5", Harbour, {}, 5, 5, EMark::Available, ArrivalId, false},
	             {"level 60, gap 0", Harbour, {}, 60, 0, EMark::Available, ArrivalId, false},
	             {"level 60, gap -3", Harbour, {}, 60, -3, EMark::Available, ArrivalId, false},
	             {"the wolves at level 8", Tracker, {Done}, 8, 0, EMark::Available, WolvesId, false},
	             {"the wolves at level 3", Tracker, {Done}, 3, 0, EMark::Unavailable, WolvesId, false},
	             {"the wolves before the arrival", Tracker, {}, 3, 0, EMark::None, TEXT(""), false},
	             {"the wolves before the arrival, level 8", Tracker, {}, 8, 0, EMark::None, TEXT(""), false},
	             {"the arrival held again",
	              Tracker,
	              {ArrivalRow(TEXT("active"), false, false)},
	              8,
	              0,
	              EMark::None,
	              TEXT(""),
	              false},
	             {"the wolves ready at the tracker",
	              Tracker,
	              {Done, WolvesRow(TEXT("active"), true, true)},
	              8,
	              0,
	              EMark::ReadyToTurnIn,
	              WolvesId,
	              false},
	             {"the wolves in hand",
	              Tracker,
	              {Done, WolvesRow(TEXT("active"), true, false)},
	              8,
	              0,
	              EMark::InProgress,
	              WolvesId,
	              false},
	             {"nobody's person", TEXT("npc_smith"), {}, 10, 0, EMark::None, TEXT(""), false},
	             {"no person", TEXT(""), {}, 10, 0, EMark::None, TEXT(""), false},
	         });
	// The whole judgement is compared with a default one, so a stray quest id would fail as well
	// as a wrong mark.
	EXPECT_EQ(VandrelQuestMark::ForNpc(N(Harbour), {}, {}, 1, 0), FVandrelQuestMarkJudgement())
	    << "an empty quest map marks nobody";
}

// The flag accompanies the marks Available, Trivial and ReadyToTurnIn and is dropped for
// InProgress and Unavailable. A completed row still gives no mark, so being repeatable does not by
// itself bring the offer back while that row is in the journal.
TEST(VandrelQuestMark, ARepeatableQuestCarriesItsFlagOnlyOnOffersAndTurnIns)
{
	FVandrelQuestDefinition Repeatable = Arrival();
	Repeatable.bIsRepeatable = true;
	const TCHAR* Harbour = TEXT("npc_harbourmaster");
	const TCHAR* ArrivalId = TEXT("q_dezazar_arrival");
	// Level 9 with a gap of 2 puts the quest well past outgrown; the other rows use gap 0 and so
	// cannot turn trivial.
	ExpectMarks(Quests({Repeatable}), {
	                                      {"offered", Harbour, {}, 1, 0, EMark::Available, ArrivalId, true},
	                                      {"outgrown", Harbour, {}, 9, 2, EMark::Trivial, ArrivalId, true},
	                                      {"in hand",
	                                       Harbour,
	                                       {ArrivalRow(TEXT("active"), true, false)},
	                                       1,
	                                       0,
	                                       EMark::InProgress,
	                                       ArrivalId,
	                                       false},
	                                      {"ready",
	                                       Harbour,
	                                       {ArrivalRow(TEXT("active"), true, true)},
	                                       1,
	                                       0,
	                                       EMark::ReadyToTurnIn,
	                                       ArrivalId,
	                                       true},
	                                      {"completed",
	                                       Harbour,
	                                       {ArrivalRow(TEXT("completed"), true, true)},
	                                       1,
	                                       0,
	                                       EMark::None,
	                                       TEXT(""),
	                                       false},
	                                  });
	FVandrelQuestDefinition Later = Wolves();
	Later.bIsRepeatable = true;
	// The arrival has to be completed here. Without that row the wolves would give None, and the
	// Unavailable case would not be reached.
	ExpectMarks(Quests({Arrival(), Later}), {{"out of level",
	                                          TEXT("npc_tracker"),
	                                          {ArrivalRow(TEXT("completed"), true, true)},
	                                          3,
	                                          0,
	                                          EMark::Unavailable,
	                                          TEXT("q_dezazar_wolves"),
	                                          false}});
}

// One quest speaks for a person: the higher rank wins, then the lower level, then the earlier
// name. In the first row the arrival is in hand and q_second is still on offer, so q_second is
// named even though the arrival comes first by name.
TEST(VandrelQuestMark, AStrongerMarkWinsAndEqualMarksGoToTheLowestLevelThenTheFirstId)
{
	// Copies of the arrival share its giver and steps, which leaves id and level as the only
	// things that can separate them.
	FVandrelQuestDefinition Second = Arrival();
	Second.Id = N(TEXT("q_second"));
	FVandrelQuestDefinition Later = Arrival();
	Later.Id = N(TEXT("q_later"));
	// Above the player's level of 1 in these rows, so q_later supplies the out-of-level mark that
	// a quest in hand has to beat.
	Later.MinLevel = 5;
	const TCHAR* Harbour = TEXT("npc_harbourmaster");
	// A completed q_second gives no mark, which leaves the held arrival to compete with q_later
	// alone.
	const FVandrelJournalQuest SecondDone =
	    JournalQuest(TEXT("q_second"), TEXT("completed"), {JournalStep(1, TEXT("talk"), Harbour, true)});
	// The map's order never shows: both orders give the same marks.
	for (const TMap<FName, FVandrelQuestDefinition>& Map :
	     {Quests({Arrival(), Second, Later}), Quests({Later, Second, Arrival()})})
	{
		ExpectMarks(Map, {
		                     {"an offer beats a quest in hand",
		                      Harbour,
		                      {ArrivalRow(TEXT("active"), true, false)},
		                      1,
		                      0,
		                      EMark::Available,
		                      TEXT("q_second"),
		                      false},
		                     {"a turn-in beats an offer",
		                      Harbour,
		                      {ArrivalRow(TEXT("active"), true, true)},
		                      1,
		                      0,
		                      EMark::ReadyToTurnIn,
		                      TEXT("q_dezazar_arrival"),
		                      false},
		                     {"a quest in hand beats one out of level",
		                      Harbour,
		                      {ArrivalRow(TEXT("active"), true, false), SecondDone},
		                      1,
		                      0,
		                      EMark::InProgress,
		                      TEXT("q_dezazar_arrival"),
		                      false},
		                     {"two offers at one level name the first id",
		                      Harbour,
		                      {},
		                      1,
		                      0,
		                      EMark::Available,
		                      TEXT("q_dezazar_arrival"),
		                      false},
		                 });
	}
	// Equal levels go by the name order, its number included: q_9 before q_10.
	FVandrelQuestDefinition Nine = Arrival();
	// A name keeps a trailing number apart from its text, so q_9 and q_10 share the text q and
	// compare as 9 and 10. Compared as plain strings, q_10 would come first, because 1 sorts
	// before 9.
	Nine.Id = N(TEXT("q_9"));
	FVandrelQuestDefinition Ten = Arrival();
	Ten.Id = N(TEXT("q_10"));
	ExpectMarks(Quests({Ten, Nine}),
	            {{"q_9 before q_10", Harbour, {}, 1, 0, EMark::Available, TEXT("q_9"), false}});
}

// Giver and taker are two people here, so the mark moves when the quest is accepted. Before that
// the harbourmaster shows Available and the smith nothing; afterwards the smith shows
// ReadyToTurnIn and the harbourmaster nothing.
TEST(VandrelQuestMark, AQuestHandedInToAnotherPersonMarksThatPersonOnceItIsHeld)
{
	// The closing deliver step names the smith, and that alone makes the smith the one who takes
	// the quest in.
	const FVandrelQuestDefinition Smith =
	    Quest(TEXT("q_smith"), TEXT("npc_harbourmaster"), 1,
	          {Step(1, TEXT("gather"), TEXT("mat_bog_iron")), Step(2, TEXT("deliver"), TEXT("npc_smith"))});
	// The deliver step is still open, yet the quest is ready: handing it in is what fulfils that
	// step.
	const FVandrelJournalQuest Held =
	    JournalQuest(TEXT("q_smith"), TEXT("active"),
	                 {JournalStep(1, TEXT("gather"), TEXT("mat_bog_iron"), true),
	                  JournalStep(2, TEXT("deliver"), TEXT("npc_smith"), false)});
	ExpectMarks(
	    Quests({Smith}),
	    {
	        {"the smith takes it in",
	         TEXT("npc_smith"),
	         {Held},
	         1,
	         0,
	         EMark::ReadyToTurnIn,
	         TEXT("q_smith"),
	         false},
	        {"the giver shows nothing once held",
	         TEXT("npc_harbourmaster"),
	         {Held},
	         1,
	         0,
	         EMark::None,
	         TEXT(""),
	         false},
	        {"the smith offers nothing before", TEXT("npc_smith"), {}, 1, 0, EMark::None, TEXT(""), false},
	        {"the giver offers it",
	         TEXT("npc_harbourmaster"),
	         {},
	         1,
	         0,
	         EMark::Available,
	         TEXT("q_smith"),
	         false},
	    });
}

// The last step decides if it is a talk or deliver step that names somebody. Otherwise the quest
// goes back to its giver, and with no giver either the answer is the empty name.
TEST(VandrelQuest, TheTurnInPersonIsTheClosingStepsPersonOrElseTheGiver)
{
	const TCHAR* Harbour = TEXT("npc_harbourmaster");
	const FVandrelQuestDefinition ToTracker =
	    Quest(TEXT("q_walk"), Harbour, 1,
	          {Step(1, TEXT("gather"), TEXT("mat_reed_fibre")), Step(2, TEXT("talk"), TEXT("npc_tracker"))});
	struct FCase
	{
		const char* Name;
		FVandrelQuestDefinition Quest;
		const TCHAR* TurnIn;
	};
	const FCase Cases[] = {
	    {"the arrival's deliver step", Arrival(), Harbour},
	    {"the wolves' closing talk", Wolves(), TEXT("npc_tracker")},
	    {"a closing craft",
	     Quest(TEXT("q_craft"), Harbour, 1, {Step(1, TEXT("craft"), TEXT("wpn_reed_spear"))}), Harbour},
	    {"a deliver step naming nobody",
	     Quest(TEXT("q_nobody"), Harbour, 1, {Step(1, TEXT("deliver"), TEXT(""))}), Harbour},
	    {"a closing kill",
	     Quest(TEXT("q_kill"), TEXT("npc_tracker"), 1, {Step(1, TEXT("kill"), TEXT("sumphjort"))}),
	     TEXT("npc_tracker")},
	    {"no steps", Quest(TEXT("q_empty"), Harbour, 1, {}), Harbour},
	    {"no giver, closing talk",
	     Quest(TEXT("q_orphan"), TEXT(""), 1, {Step(1, TEXT("talk"), TEXT("npc_tracker"))}),
	     TEXT("npc_tracker")},
	    {"no giver, closing kill",
	     Quest(TEXT("q_lost"), TEXT(""), 1, {Step(1, TEXT("kill"), TEXT("sumphjort"))}), TEXT("")},
	    {"handed in to the tracker", ToTracker, TEXT("npc_tracker")},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(VandrelQuest::TurnInPerson(Case.Quest), N(Case.TurnIn)) << Case.Name;
	}

	struct FPersonCase
	{
		// Points at locals of this test, which outlive the array.
		const FVandrelQuestDefinition* Quest;
		const TCHAR* Npc;
		// Chooses the role asked about: true for the person who takes the quest in, false for the
		// one who gives it.
		bool bTurnIn;
		bool bPerson;
	};
	// Picked by position: index 7 is q_lost, which names neither a giver nor a taker, and index 4
	// is q_kill, given by the tracker and handed in there too. A case inserted earlier in the
	// array would shift both.
	const FVandrelQuestDefinition Orphan = Cases[7].Quest;
	const FVandrelQuestDefinition Kill = Cases[4].Quest;
	// The empty name is refused in either role, even for q_lost, whose own empty giver and taker
	// would otherwise compare equal to it.
	const FPersonCase People[] = {
	    {&ToTracker, Harbour, false, true},
	    {&ToTracker, Harbour, true, false},
	    {&ToTracker, TEXT("npc_tracker"), true, true},
	    {&ToTracker, TEXT("npc_tracker"), false, false},
	    {&ToTracker, TEXT(""), false, false},
	    {&ToTracker, TEXT(""), true, false},
	    {&Orphan, TEXT(""), false, false},
	    {&Orphan, TEXT(""), true, false},
	    {&Orphan, Harbour, false, false},
	    {&Kill, TEXT("npc_tracker"), true, true},
	    {&Kill, Harbour, true, false},
	    {&Kill, Harbour, false, false},
	};
	for (const FPersonCase& Case : People)
	{
		EXPECT_EQ(VandrelQuest::IsQuestPerson(*Case.Quest, N(Case.Npc), Case.bTurnIn), Case.bPerson)
		    << Case.Quest->Id.ToString().ToUtf8() << " at '" << FString(Case.Npc).ToUtf8() << "', turn-in "
		    << Case.bTurnIn;
	}
	// The harbourmaster, who does not give the closing-kill quest, marks nothing for it.
	EXPECT_EQ(VandrelQuestMark::ForNpc(N(Harbour), Quests({Kill}), {}, 1, 0).Mark, EMark::None);
}

// Steps that the hand-over itself fulfils are passed over: a deliver step wherever it stands, a
// talk step only when it is the last. The others must be satisfied, and a quest without steps is
// not ready.
TEST(VandrelQuest, AQuestIsReadyWhenEveryStepButTheHandOverIsSatisfied)
{
	struct FCase
	{
		const char* Name;
		TArray<FVandrelJournalStep> Steps;
		bool bReady;
	};
	// Two rows show the difference. An open deliver step followed by a finished kill is ready; an
	// open talk step in the same place is not.
	const FCase Cases[] = {
	    {"no steps", {}, false},
	    {"talk and gather done, deliver not", ArrivalRow(TEXT("active"), true, true).Steps, true},
	    {"gather not done", ArrivalRow(TEXT("active"), true, false).Steps, false},
	    {"explore and kill done, closing talk not", WolvesRow(TEXT("active"), true, true).Steps, true},
	    {"a deliver step in the middle",
	     {JournalStep(1, TEXT("deliver"), TEXT("npc_smith"), false),
	      JournalStep(2, TEXT("kill"), TEXT("x"), true)},
	     true},
	    {"a talk step that does not close",
	     {JournalStep(1, TEXT("talk"), TEXT("npc_smith"), false),
	      JournalStep(2, TEXT("kill"), TEXT("x"), true)},
	     false},
	    {"a lone closing talk", {JournalStep(1, TEXT("talk"), TEXT("npc_smith"), false)}, true},
	};
	for (const FCase& Case : Cases)
	{
		FVandrelJournalQuest Quest;
		// Only the steps are filled in, so they alone decide between the cases; the quest's state
		// is left as built.
		Quest.Steps = Case.Steps;
		EXPECT_EQ(VandrelQuest::IsReadyToTurnIn(Quest), Case.bReady) << Case.Name;
	}
}

// The rows stand from weakest to strongest, the order in which one mark beats another. Trivial
// ranks below Unavailable and is not drawn, although it still has a word and a rank of its own.
TEST(VandrelQuestMark, RanksRiseInTheTablesOrderAndOnlyFourMarksAreDrawn)
{
	struct FCase
	{
		EMark Mark;
		const TCHAR* Word;
		bool bDrawn;
	};
	const FCase Cases[] = {
	    {EMark::None, TEXT("none"), false},
	    {EMark::Trivial, TEXT("trivial"), false},
	    {EMark::Unavailable, TEXT("unavailable"), true},
	    {EMark::InProgress, TEXT("in_progress"), true},
	    {EMark::Available, TEXT("available"), true},
	    {EMark::ReadyToTurnIn, TEXT("ready_to_turn_in"), true},
	};
	int32 Expected = 0;
	for (const FCase& Case : Cases)
	{
		// Expected runs from 0 for None to 5 for ReadyToTurnIn, so a mark added in the middle
		// raises the rank of those after it.
		EXPECT_EQ(VandrelQuestMark::Rank(Case.Mark), Expected++);
		EXPECT_EQ(VandrelQuestMark::Word(Case.Mark), FString(Case.Word));
		EXPECT_EQ(VandrelQuestMark::IsDrawn(Case.Mark), Case.bDrawn) << FString(Case.Word).ToUtf8();
	}
	// Values past the table share the word of None, so the word alone does not reveal a bad value.
	EXPECT_EQ(VandrelQuestMark::Word(static_cast<EMark>(6)), FString(TEXT("none")));
	EXPECT_EQ(VandrelQuestMark::Word(static_cast<EMark>(200)), FString(TEXT("none")));
}

// FindQuest takes the first active row of a quest and, if there is none, its first row in any
// state. The arrival's rows are completed, active, active, so index 1 is found; the wolves' are
// abandoned, completed, so index 3 is.
TEST(VandrelJournal, TheActiveRowOfAQuestWinsOverRowsBeforeIt)
{
	FVandrelJournalSnapshot Journal;
	Journal.Quests = {ArrivalRow(TEXT("completed"), true, true), ArrivalRow(TEXT("active"), false, false),
	                  ArrivalRow(TEXT("active"), true, false), WolvesRow(TEXT("abandoned"), false, false),
	                  WolvesRow(TEXT("completed"), true, true)};
	// Asked for in capitals although the rows are in lower case: names compare without regard to
	// case.
	const FVandrelJournalQuest* Arrival = VandrelJournal::FindQuest(Journal, N(TEXT("Q_DEZAZAR_ARRIVAL")));
	// Compares addresses, which proves that the result points into the journal's own array and is
	// not a copy. Such a pointer is good only until the array is changed or destroyed.
	ASSERT_EQ(Arrival, &Journal.Quests[1]);
	EXPECT_EQ(VandrelJournal::FindQuest(Journal, N(TEXT("q_dezazar_wolves"))), &Journal.Quests[3])
	    << "no active row: the first row";
	EXPECT_EQ(VandrelJournal::FindQuest(Journal, N(TEXT("q_elsewhere"))), nullptr);
	// The snapshot is a temporary that ends with this statement; with a null answer nothing is
	// left pointing into it.
	EXPECT_EQ(VandrelJournal::FindQuest(FVandrelJournalSnapshot(), N(TEXT("q_dezazar_arrival"))), nullptr);
}
} // namespace
