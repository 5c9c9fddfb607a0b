// The quest log: the journal's lists, level and next-step texts, the
// tracker's blocks over a journal of five quests, the untracked entries this
// desk keeps for every character, the state in a client's local player saved
// in the user's Game file, and the map and journal tab rules.

#include "VandrelQuestLog.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "VandrelMapTabs.h"
#include "VandrelQuestLogState.h"
#include "VandrelSettingsTestSupport.h"
#include "VandrelUITestGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Checks the quest log's rules as literal tables over one fixed journal, then runs them through
// the state object a local player holds. The VandrelQuestLog functions take a journal or a list of
// entries and return lists, texts, blocks or a new entry array, so most tests need no game. The
// state test does: an untrack goes through the state into the saved Game file and comes back out
// in the next local player. Tests pick quests by their index in the fixed journal, so its order
// must not change. An untracked entry has the form "character:quest".
FVandrelJournalStep Step(int32 No, const TCHAR* Kind, const TCHAR* Text, int32 Current, int32 Required,
                         bool bSatisfied)
{
	FVandrelJournalStep Made;
	Made.StepNo = No;
	Made.Kind = FName(Kind);
	Made.Text = Text;
	Made.Current = Current;
	Made.RequiredCount = Required;
	Made.bSatisfied = bSatisfied;
	return Made;
}

// CharacterQuestId is the quest id behind "cq-", which keeps it different from QuestId, so a
// mix-up of the two would show in the results. Steps is taken by value and moved in, so callers
// can pass a braced list.
FVandrelJournalQuest Quest(const TCHAR* Id, const TCHAR* Name, const TCHAR* State, int32 MinLevel,
                           TArray<FVandrelJournalStep> Steps)
{
	FVandrelJournalQuest Made;
	Made.CharacterQuestId = FString(TEXT("cq-")) + Id;
	Made.QuestId = FName(Id);
	Made.Name = Name;
	Made.State = FName(State);
	Made.MinLevel = MinLevel;
	Made.Steps = std::move(Steps);
	return Made;
}

// The journal of five quests: one completed, two active and named, one
// abandoned and one without a name.
TArray<FVandrelJournalQuest> FiveQuests()
{
	// The tests rely on these positions: 0 completed, 1 the arrival, 2 abandoned, 3 the wolves, 4
	// nameless. Both named active quests have a finished first step, a counted second step and an
	// uncounted last one, which is what the next-step, count and turn-in cases need.
	return {
	    Quest(TEXT("q_done"), TEXT("Done Long Ago"), TEXT("completed"), 1,
	          {Step(1, TEXT("talk"), TEXT("Say goodbye."), 1, 1, true)}),
	    Quest(TEXT("q_dezazar_arrival"), TEXT("What the Tide Left"), TEXT("active"), 1,
	          {Step(1, TEXT("talk"), TEXT("Speak with the harbourmaster."), 1, 1, true),
	           Step(2, TEXT("gather"), TEXT("Cut five lengths of reed fibre."), 2, 5, false),
	           Step(3, TEXT("deliver"), TEXT("Bring the fibre back."), 0, 1, false)}),
	    Quest(TEXT("q_left"), TEXT("Left Behind"), TEXT("abandoned"), 1, {}),
	    Quest(TEXT("q_dezazar_wolves"), TEXT("Too Many Deer"), TEXT("active"), 8,
	          {Step(1, TEXT("explore"), TEXT("Walk the northern grazing line."), 1, 1, true),
	           Step(2, TEXT("kill"), TEXT("Thin the herd."), 1, 6, false),
	           Step(3, TEXT("talk"), TEXT("Report what the ground told you."), 0, 1, false)}),
	    Quest(TEXT("q_nameless"), TEXT(""), TEXT("active"), 1,
	          {Step(1, TEXT("talk"), TEXT("Nobody knows."), 0, 1, false)}),
	};
}

// Joins the ids with single spaces in list order, so one string comparison checks both which
// quests are listed and their order. An empty list gives an empty string.
std::string Ids(const TArray<const FVandrelJournalQuest*>& Quests)
{
	std::string Out;
	for (const FVandrelJournalQuest* Each : Quests)
	{
		Out += (Out.empty() ? "" : " ") + Each->QuestId.ToString().ToUtf8();
	}
	return Out;
}

std::string Joined(const TArray<FString>& Entries)
{
	std::string Out;
	for (const FString& Each : Entries)
	{
		Out += (Out.empty() ? "" : " ") + Each.ToUtf8();
	}
	return Out;
}

const TCHAR* const Character = TEXT("c1");
const FName Wolves(TEXT("q_dezazar_wolves"));
const FName Arrival(TEXT("q_dezazar_arrival"));
// c1 is also the beginning of c10, so an owner match that stopped before the colon would hand
// c10's arrival to c1. The q_done entry belongs to a completed quest and is the one that pruning
// for c1 must remove.
const TArray<FString> DeskEntries = {TEXT("c1:q_dezazar_wolves"), TEXT("c2:q_dezazar_arrival"),
                                     TEXT("c1:q_done"), TEXT("c10:q_dezazar_arrival")};
} // namespace

TEST(VandrelQuestLog, ListsAndTextsOfTheFiveQuestJournal)
{
	const TArray<FVandrelJournalQuest> Journal = FiveQuests();
	// The nameless quest is active but is left out, and the abandoned one appears in neither list.
	EXPECT_EQ(Ids(VandrelQuestLog::QuestsInList(Journal, false)), "q_dezazar_arrival q_dezazar_wolves");
	EXPECT_EQ(Ids(VandrelQuestLog::QuestsInList(Journal, true)), "q_done");
	EXPECT_EQ(Ids(VandrelQuestLog::QuestsInList({}, false)), "");
	EXPECT_EQ(Ids(VandrelQuestLog::QuestsInList({}, true)), "");

	EXPECT_EQ(VandrelQuestLog::LevelText(8).ToString(), TEXT("Lv. 8"));
	EXPECT_EQ(VandrelQuestLog::LevelText(12000).ToString(), TEXT("Lv. 12000"));

	// The key is the index in the journal. The text is that of the first unsatisfied step, without
	// its count: the arrival's step 1 is satisfied, so step 2 is shown. A completed quest gives
	// "Completed", and the abandoned one, which has no steps, gives an empty text.
	const std::pair<int32, const TCHAR*> NextSteps[] = {{0, TEXT("Completed")},
	                                                    {1, TEXT("Cut five lengths of reed fibre.")},
	                                                    {2, TEXT("")},
	                                                    {3, TEXT("Thin the herd.")}};
	for (const auto& [Index, Text] : NextSteps)
	{
		EXPECT_EQ(VandrelQuestLog::NextStepText(Journal[Index]).ToString(), FString(Text)) << Index;
	}

	struct FLine
	{
		FVandrelJournalStep Step;
		const TCHAR* Line;
	};
	// The count is added only where more than one is required, so the delivery at 0 of 1 shows its
	// text alone, as does a step requiring 0. The current figure is held between 0 and the
	// requirement: 9 of 6 reads (6/6) and -3 reads (0/6). A step without text stays empty instead
	// of showing a bare count.
	const FLine Lines[] = {
	    {Journal[3].Steps[1], TEXT("Thin the herd. (1/6)")},
	    {Journal[1].Steps[1], TEXT("Cut five lengths of reed fibre. (2/5)")},
	    {Journal[1].Steps[2], TEXT("Bring the fibre back.")},
	    {Step(1, TEXT("kill"), TEXT("Thin the herd."), 9, 6, true), TEXT("Thin the herd. (6/6)")},
	    {Step(1, TEXT("kill"), TEXT("Thin the herd."), -3, 6, false), TEXT("Thin the herd. (0/6)")},
	    {Step(1, TEXT("kill"), TEXT(""), 1, 6, false), TEXT("")},
	    {Step(1, TEXT("talk"), TEXT("Talk."), 0, 0, false), TEXT("Talk.")},
	};
	for (const FLine& Line : Lines)
	{
		EXPECT_EQ(VandrelQuestLog::TrackerStepText(Line.Step), FString(Line.Line))
		    << FString(Line.Line).ToUtf8();
	}
}

TEST(VandrelQuestLog, TrackerBlocksOverTheFiveQuestJournal)
{
	TArray<FVandrelJournalQuest> Ready = FiveQuests();
	// The count and the flag are set together because the line shows them separately: Current
	// gives "(5/5)" and bSatisfied gives the done mark. With this step finished only the delivery
	// is left, which makes the block ready and puts the turn-in mark on that last step.
	Ready[1].Steps[1].Current = 5;
	Ready[1].Steps[1].bSatisfied = true;
	TArray<FVandrelJournalQuest> Many = FiveQuests();
	for (int32 Extra = 0; Extra < 4; ++Extra)
	{
		const FString Id = FString::Printf(TEXT("q_extra_%d"), Extra);
		// These quests have no steps, yet being active and named is enough to give each a block
		// when the limit has room.
		Many.Add(Quest(*Id, TEXT("Extra"), TEXT("active"), 1, {}));
	}

	struct FCase
	{
		const char* What;
		TArray<FVandrelJournalQuest> Journal;
		TSet<FName> Untracked;
		FName Selected;
		// The largest number of blocks wanted. It is a ceiling and not a target, and zero or a
		// negative number gives no blocks.
		int32 Most;
		// Per block: "id|line|ready|open|steps" with steps as "text:done:mark;...".
		std::vector<std::string> Blocks;
	};
	// Both step strings describe the unchanged journal. The ready case spells its steps out
	// instead, since its count, done mark and turn-in mark all differ.
	const std::string ArrivalSteps =
	    "Speak with the harbourmaster.:1:0;Cut five lengths of reed fibre. (2/5):0:0;"
	    "Bring the fibre back.:0:0";
	const std::string WolvesSteps =
	    "Walk the northern grazing line.:1:0;Thin the herd. (1/6):0:0;Report what the ground told you.:0:0";
	// Untracking removes a quest's block, while selecting only sets its open flag: the wolves stay
	// second when selected, because blocks keep the journal's order. The block's line is the next
	// step with its count, so it changes from the reed fibre to the delivery once the arrival is
	// ready.
	const FCase Cases[] = {
	    {"nothing untracked or selected",
	     FiveQuests(),
	     {},
	     FName(),
	     4,
	     {"q_dezazar_arrival|Cut five lengths of reed fibre. (2/5)|0|0|" + ArrivalSteps,
	      "q_dezazar_wolves|Thin the herd. (1/6)|0|0|" + WolvesSteps}},
	    {"the arrival untracked",
	     FiveQuests(),
	     {Arrival},
	     FName(),
	     4,
	     {"q_dezazar_wolves|Thin the herd. (1/6)|0|0|" + WolvesSteps}},
	    {"the wolves selected",
	     FiveQuests(),
	     {},
	     Wolves,
	     4,
	     {"q_dezazar_arrival|Cut five lengths of reed fibre. (2/5)|0|0|" + ArrivalSteps,
	      "q_dezazar_wolves|Thin the herd. (1/6)|0|1|" + WolvesSteps}},
	    {"the arrival ready and selected",
	     Ready,
	     {},
	     Arrival,
	     4,
	     {"q_dezazar_arrival|Bring the fibre back.|1|1|Speak with the harbourmaster.:1:0;Cut five lengths of "
	      "reed "
	      "fibre. (5/5):1:0;Bring the fibre back.:0:1",
	      "q_dezazar_wolves|Thin the herd. (1/6)|0|0|" + WolvesSteps}},
	    {"one asked for",
	     FiveQuests(),
	     {},
	     FName(),
	     1,
	     {"q_dezazar_arrival|Cut five lengths of reed fibre. (2/5)|0|0|" + ArrivalSteps}},
	    {"none asked for", FiveQuests(), {}, FName(), 0, {}},
	    {"fewer than none asked for", FiveQuests(), {}, FName(), -2, {}},
	    {"an empty journal", {}, {}, FName(), 4, {}},
	};
	for (const FCase& Case : Cases)
	{
		std::vector<std::string> Got;
		for (const FVandrelTrackerBlock& Block :
		     VandrelQuestLog::TrackerBlocks(Case.Journal, Case.Untracked, Case.Selected, Case.Most))
		{
			std::string Steps;
			for (const FVandrelTrackerLine& Line : Block.Steps)
			{
				Steps += (Steps.empty() ? "" : ";") + Line.Text.ToUtf8() + ":" + (Line.bDone ? "1" : "0") +
				         ":" + (Line.bTurnInMark ? "1" : "0");
			}
			Got.push_back(Block.QuestId.ToString().ToUtf8() + "|" + Block.Line.ToUtf8() + "|" +
			              (Block.bReady ? "1" : "0") + "|" + (Block.bOpen ? "1" : "0") + "|" + Steps);
			// The flattened string leaves the title out, so this is its only check, and it asks
			// only that there is one.
			EXPECT_EQ(Block.Title.IsEmpty(), false) << Case.What;
		}
		EXPECT_EQ(Got, Case.Blocks) << Case.What;
	}

	// Eight active named quests: never more blocks than asked for.
	EXPECT_EQ(VandrelQuestLog::TrackerBlocks(Many, {}, FName(), 4).Num(), 4);
	// The two active named quests of the five and the four extras make six blocks, so a limit of
	// ten is not filled. The nameless quest takes no block even with room to spare.
	EXPECT_EQ(VandrelQuestLog::TrackerBlocks(Many, {}, FName(), 10).Num(), 6);
}

TEST(VandrelQuestLog, UntrackedEntriesBelongToTheirCharacterAlone)
{
	const TArray<FVandrelJournalQuest> Journal = FiveQuests();
	EXPECT_EQ(VandrelQuestLog::UntrackedKey(TEXT("c1"), FName(TEXT("q_a"))), TEXT("c1:q_a"));

	struct FOwner
	{
		const TCHAR* Character;
		TSet<FName> Quests;
	};
	// The owner is compared as a whole and with regard to case: c1 does not pick up c10's entry,
	// and neither "c" nor "C1" owns anything.
	const FOwner Owners[] = {{TEXT("c1"), {Wolves, FName(TEXT("q_done"))}},
	                         {TEXT("c10"), {Arrival}},
	                         {TEXT("c2"), {Arrival}},
	                         {TEXT("c"), {}},
	                         {TEXT("C1"), {}}};
	for (const FOwner& Owner : Owners)
	{
		const TSet<FName> Got = VandrelQuestLog::UntrackedIn(DeskEntries, Owner.Character);
		// The count is compared as well as the members; without it, an extra quest from another
		// character would go unnoticed.
		EXPECT_EQ(Got.Num(), Owner.Quests.Num()) << FString(Owner.Character).ToUtf8();
		for (const FName& Each : Owner.Quests)
		{
			EXPECT_TRUE(Got.Contains(Each))
			    << FString(Owner.Character).ToUtf8() << " " << Each.ToString().ToUtf8();
		}
	}
	// An entry that is only the prefix names no quest, and is pruned.
	EXPECT_EQ(VandrelQuestLog::UntrackedIn({TEXT("c1:")}, Character).Num(), 0);
	// Pruning also drops an entry whose quest is not in the journal at all, here q_gone.
	EXPECT_EQ(Joined(VandrelQuestLog::Prune({TEXT("c1:"), TEXT("c1:q_gone")}, Character, Journal)), "");

	// Only c1's entries are judged against this journal, and q_done goes because it is completed
	// there. The entries of c2 and c10 stay in their order, since the journal passed in says
	// nothing about what those characters are doing.
	EXPECT_EQ(Joined(VandrelQuestLog::Prune(DeskEntries, Character, Journal)),
	          "c1:q_dezazar_wolves c2:q_dezazar_arrival c10:q_dezazar_arrival");

	// Tracking and untracking one character amid another's two entries.
	TArray<FString> Entries = {TEXT("c2:q_dezazar_arrival"), TEXT("c2:q_done")};
	// The false asks for untracking, which appends the new entry at the end. c2:q_done survives
	// although q_done is completed in this journal, because it is not c1's entry.
	Entries = VandrelQuestLog::WithTracked(Entries, Character, Arrival, false, Journal);
	EXPECT_EQ(Joined(Entries), "c2:q_dezazar_arrival c2:q_done c1:q_dezazar_arrival");
	Entries = VandrelQuestLog::WithTracked(Entries, Character, Arrival, false, Journal);
	EXPECT_EQ(Entries.Num(), 3) << "a second untrack adds nothing";
	// Tracking again removes c1's entry alone; c2's entry for the same quest must remain.
	Entries = VandrelQuestLog::WithTracked(Entries, Character, Arrival, true, Journal);
	EXPECT_EQ(Joined(Entries), "c2:q_dezazar_arrival c2:q_done");
	// Tracking compares without regard to case.
	Entries.Add(TEXT("C1:Q_DEZAZAR_ARRIVAL"));
	// This is looser than the ownership lookup above, where "C1" owns nothing: here an entry
	// written in capitals is removed for c1 too. The result is not stored, so Entries still holds
	// the added entry.
	EXPECT_EQ(Joined(VandrelQuestLog::WithTracked(Entries, Character, Arrival, true, Journal)),
	          "c2:q_dezazar_arrival c2:q_done");
	// Takes the capitalised entry off again, so the steps below start from c2's two entries only.
	Entries.Pop();
	Entries = VandrelQuestLog::WithTracked(Entries, Character, Arrival, false, Journal);
	Entries = VandrelQuestLog::WithTracked(Entries, Character, Wolves, false, Journal);
	EXPECT_EQ(VandrelQuestLog::UntrackedIn(Entries, Character).Num(), 2);
	// The arrival is handed in; the next press drops its entry and keeps the rest.
	TArray<FVandrelJournalQuest> Later = Journal;
	Later[1].State = FName(TEXT("completed"));
	// The wolves are already untracked, so this call adds nothing; what it shows is that every
	// press also prunes, and the arrival's entry goes because Later has it completed.
	Entries = VandrelQuestLog::WithTracked(Entries, Character, Wolves, false, Later);
	EXPECT_EQ(Joined(Entries), "c2:q_dezazar_arrival c2:q_done c1:q_dezazar_wolves");
}

TEST(VandrelQuestLog, TheStateInALocalPlayerIsSavedOnThisDesk)
{
	FVandrelUITestGame Game;
	FVandrelSettingsScratch Scratch;
	Scratch.WriteSaved("Game.ini",
	                   "[/Script/VandrelUI.VandrelQuestLogState]\n"
	                   "+UntrackedQuests=c1:q_dezazar_wolves\n+UntrackedQuests=c2:q_dezazar_arrival\n"
	                   "+UntrackedQuests=c1:q_done\n+UntrackedQuests=c10:q_dezazar_arrival\n");
	// The order matters: the file is written first, then the restart, then the first local player,
	// because a state takes its list when it starts.
	Scratch.Restart();
	FVandrelUILog Log;
	// Each local player made from here on reads the desk's list as it starts.
	const auto Fresh = [&Game]() -> UVandrelQuestLogState*
	{
		FString Error;
		ULocalPlayer* Player = Game.GameInstance->CreateLocalPlayer(-1, Error, false);
		// An EXPECT is used because gtest's ASSERT macros return void and can't stand in a lambda
		// that returns a pointer. A failure is passed on as null for the caller to assert on.
		EXPECT_NE(Player, nullptr) << Error.ToUtf8();
		return Player != nullptr ? Player->GetSubsystem<UVandrelQuestLogState>() : nullptr;
	};
	UVandrelQuestLogState* State = Fresh();
	ASSERT_NE(State, nullptr);
	int32 Changes = 0;
	State->OnQuestLogChanged.AddLambda([&Changes] { ++Changes; });
	const TSet<FName> Before = State->UntrackedFor(Character);
	EXPECT_EQ(Before.Num(), 2);
	EXPECT_TRUE(Before.Contains(Wolves));
	EXPECT_TRUE(Before.Contains(FName(TEXT("q_done"))));
	EXPECT_FALSE(State->IsTracked(Character, Wolves));
	EXPECT_TRUE(State->IsTracked(Character, Arrival));

	// The wolves were already untracked, so the list gains nothing, but the call prunes c1:q_done.
	// It still raises one change and writes its log line, which counts the entries of every
	// character on the desk: 3 here.
	State->SetTracked(Character, Wolves, false, FiveQuests());
	EXPECT_EQ(Joined(State->GetUntrackedQuests()),
	          "c1:q_dezazar_wolves c2:q_dezazar_arrival c10:q_dezazar_arrival");
	EXPECT_EQ(Changes, 1);
	EXPECT_EQ(Log.Count(TEXT("quest log: q_dezazar_wolves untracked; 3 quest(s) untracked on this desk")), 1)
	    << Log.Dump();
	// Reads the file straight after the call, with no explicit save between, so the state must
	// have written it by itself. The pruned entry has to be gone from the file and another
	// character's kept.
	const std::string Saved = Scratch.ReadSaved("Game.ini");
	EXPECT_NE(Saved.find("[/Script/VandrelUI.VandrelQuestLogState]"), std::string::npos) << Saved;
	EXPECT_EQ(Saved.find("c1:q_done"), std::string::npos) << Saved;
	EXPECT_NE(Saved.find("c10:q_dezazar_arrival"), std::string::npos) << Saved;

	// A new local player's state reads the desk's list.
	UVandrelQuestLogState* Second = Fresh();
	ASSERT_NE(Second, nullptr);
	// Confirms that this is a separate object, so what it knows about the wolves was read from the
	// saved list and not left over in the first state.
	ASSERT_NE(Second, State);
	EXPECT_FALSE(Second->IsTracked(Character, Wolves));
	EXPECT_TRUE(Second->IsTracked(Character, Arrival));
	State->SetTracked(Character, Wolves, true, FiveQuests());
	EXPECT_EQ(Changes, 2);
	EXPECT_EQ(Log.Count(TEXT("quest log: q_dezazar_wolves tracked; 2 quest(s) untracked on this desk")), 1);
	// Made after the wolves were tracked again, so it shows that removing an entry is saved as
	// well as adding one, and that c10's entry is untouched by it.
	UVandrelQuestLogState* Third = Fresh();
	ASSERT_NE(Third, nullptr);
	EXPECT_TRUE(Third->IsTracked(Character, Wolves));
	EXPECT_FALSE(Third->IsTracked(TEXT("c10"), Arrival));

	// Selecting: once per new quest; the selected quest again says nothing.
	State->SelectQuest(Arrival);
	State->SelectQuest(Arrival);
	// Two tracking calls and one selection make three; the repeated selection must not raise the
	// event.
	EXPECT_EQ(Changes, 3);
	EXPECT_EQ(Log.Count(TEXT("quest log: q_dezazar_arrival selected")), 1);
	EXPECT_EQ(State->GetSelectedQuest(), Arrival);
	EXPECT_EQ(Second->GetSelectedQuest(), FName()) << "a selection is this player's and this run's";
	// An empty name clears the selection, and that counts as a change like any other.
	State->SelectQuest(FName());
	EXPECT_EQ(Changes, 4);
	EXPECT_EQ(UVandrelQuestLogState::FromWidget(nullptr), nullptr);
}

TEST(VandrelQuestLog, TheMapAndTheJournalSwapTabsInsteadOfClosing)
{
	struct FCase
	{
		EVandrelPanel Open;
		EVandrelPanel Pressed;
		bool bPair;
	};
	// The pair holds only for two different panels that are the map and the journal, in either
	// order. Pressing the key of the panel already up is no pair, and neither is a press with
	// nothing open or with the bag on either side.
	const FCase Cases[] = {
	    {EVandrelPanel::Map, EVandrelPanel::Journal, true},
	    {EVandrelPanel::Journal, EVandrelPanel::Map, true},
	    {EVandrelPanel::Journal, EVandrelPanel::Journal, false},
	    {EVandrelPanel::Map, EVandrelPanel::Map, false},
	    {EVandrelPanel::None, EVandrelPanel::Map, false},
	    {EVandrelPanel::None, EVandrelPanel::Journal, false},
	    {EVandrelPanel::Bag, EVandrelPanel::Journal, false},
	    {EVandrelPanel::Map, EVandrelPanel::Bag, false},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(VandrelPanels::IsMapJournalPair(Case.Open, Case.Pressed), Case.bPair)
		    << VandrelPanels::PanelName(Case.Open).ToUtf8() << " up, "
		    << VandrelPanels::PanelName(Case.Pressed).ToUtf8() << " pressed";
	}
	// The tab rule has the same shape as the panel rule: a switch needs two different tabs, and
	// choosing the current one is not a switch.
	EXPECT_TRUE(VandrelWorldMap::TabSwitches(EVandrelMapTab::Journal, EVandrelMapTab::WorldMap));
	EXPECT_TRUE(VandrelWorldMap::TabSwitches(EVandrelMapTab::WorldMap, EVandrelMapTab::Journal));
	EXPECT_FALSE(VandrelWorldMap::TabSwitches(EVandrelMapTab::Journal, EVandrelMapTab::Journal));
	EXPECT_FALSE(VandrelWorldMap::TabSwitches(EVandrelMapTab::WorldMap, EVandrelMapTab::WorldMap));
}
