// The player controller's client calls: what each answer writes to the log, the
// chat history it keeps, and the unchanged re-broadcast to the interface.

#include "Logging/LogCategory.h"
#include "Misc/OutputDeviceCapture.h"
#include "VandrelAttackRefusal.h"
#include "VandrelLog.h"
#include "VandrelTalkRefusal.h"
#include "VandrelZoneTestTypes.h"

#include <gtest/gtest.h>

namespace
{
// Every line of LogVandrel's, Verbose ones included, while it lives.
struct FVerboseVandrel
{
	// The category is shared by the whole program, so the level is raised for every user of it,
	// not just for one controller.
	FVerboseVandrel() { LogVandrel.SetVerbosity(ELogVerbosity::Verbose); }
	// Runs on a failed ASSERT too, which leaves the test early. It goes back to the default and
	// not to the level found before, so a level set by hand earlier is lost.
	~FVerboseVandrel() { LogVandrel.ResetToDefault(); }
};

// Builds a line on the "zone" channel. The two flags choose the "(history)" and "(own)" marks in
// the log text, and an empty sender is logged as the zone itself.
FVandrelChatLine ChatLine(const TCHAR* Sender, const FString& Text, bool bHistory = false, bool bOwn = false)
{
	FVandrelChatLine Line;
	Line.Channel = FName(TEXT("zone"));
	Line.Sender = Sender;
	Line.Text = Text;
	Line.bHistory = bHistory;
	Line.bOutgoing = bOwn;
	return Line;
}
} // namespace

TEST(VandrelClientCalls, AnswersAreLoggedInTheirOwnWords)
{
	FVandrelTestZone Zone;
	AVandrelPlayerController* PC = Zone.Controller;
	const FString Me = PC->GetName();
	// Made after the zone, so the capture covers the answers sent below and not the zone's own
	// construction.
	FOutputDeviceCapture Capture;
	// Puts the controller's name in front, so each expectation below spells out just the words
	// that follow it.
	auto Logged = [&](const FString& Text) { return Capture.HasLine(VandrelLine(nullptr, Me + Text)); };

	FVandrelAttackResult Killed;
	Killed.Attempt = 4;
	Killed.Verdict = EVandrelAttackVerdict::Killed;
	Killed.CreatureName = TEXT("Grey Wolf");
	Killed.CreatureLevel = 3;
	Killed.Damage = 12.34f;
	Killed.HealthFractionAfter = 0.0f;
	Killed.IntervalMs = 2000;
	PC->ClientAttackAnswered(Killed);
	// Damage is shown with one decimal, 12.34 as 12.3, and the health fraction as a whole
	// percentage.
	EXPECT_TRUE(Logged(TEXT(": swing 4 killed Grey Wolf (level 3) for 12.3, 0% left, next in 2000 ms")));
	// Copied from the kill, so the verdict and the health alone account for the new wording. 0.456
	// must read 46%, which shows rounding; cutting off would give 45%.
	FVandrelAttackResult Landed = Killed;
	Landed.Verdict = EVandrelAttackVerdict::Landed;
	Landed.HealthFractionAfter = 0.456f;
	PC->ClientAttackAnswered(Landed);
	EXPECT_TRUE(Logged(TEXT(": swing 4 hit Grey Wolf (level 3) for 12.3, 46% left, next in 2000 ms")));
	// The interval of 2000 ms is passed in, but the refusal's wording has no place for it.
	PC->ClientAttackAnswered(
	    VandrelCombat::MakeAttackRefusal(5, FName(TEXT("out_of_range")), TEXT("Too far."), 2000));
	EXPECT_TRUE(Logged(TEXT(": swing 5 refused: out_of_range -- Too far.")));

	FVandrelCastAnswer Cast;
	Cast.Attempt = 9;
	Cast.SlotNo = 2;
	Cast.AbilityId = FName(TEXT("ember"));
	Cast.Verdict = EVandrelCastVerdict::Started;
	Cast.CastTimeMs = 1500;
	Cast.Spent = 20;
	Cast.CostResource = FName(TEXT("focus"));
	// Pools are logged as whole numbers, so 80.4 reads 80.
	Cast.PoolAfter = 80.4f;
	Cast.PoolMax = 100.0f;
	PC->ClientCastAnswered(Cast);
	EXPECT_TRUE(Logged(TEXT(": cast 9 of ember (slot 2) started: 1500 ms, 20 focus spent (80/100 left)")));
	// The same answer is reused, so the cast time and the cost are still set; the verdict decides
	// which fields are worded, and the landed line leaves these out.
	Cast.Verdict = EVandrelCastVerdict::Landed;
	Cast.TargetName = TEXT("Grey Wolf");
	Cast.Damage = 30.0f;
	Cast.Healing = 0.0f;
	Cast.DurationMs = 0;
	Cast.Detail = TEXT("burning");
	PC->ClientCastAnswered(Cast);
	EXPECT_TRUE(Logged(
	    TEXT(": cast 9 of ember (slot 2) landed on Grey Wolf: damage 30.0, healing 0.0, 0 ms; burning")));
	// Target, damage and healing are left over from the landed cast and must not show up: an
	// interruption gives just its reason and detail.
	Cast.Verdict = EVandrelCastVerdict::Interrupted;
	Cast.Reason = FName(TEXT("moved"));
	Cast.Detail = TEXT("You moved.");
	PC->ClientCastAnswered(Cast);
	EXPECT_TRUE(Logged(TEXT(": cast 9 of ember (slot 2) interrupted: moved -- You moved.")));
	// Nothing but the verdict changes, so the line keeps the reason and detail set for the
	// interruption.
	Cast.Verdict = EVandrelCastVerdict::TargetLost;
	PC->ClientCastAnswered(Cast);
	EXPECT_TRUE(Logged(TEXT(": cast 9 of ember (slot 2) lost its target: moved -- You moved.")));
	// A cast refused before any ability was found has no ability id, and the line then prints None
	// in its place.
	PC->ClientCastAnswered(FVandrelCastAnswer::Refusal(
	    0, 3, NAME_None, FString(), FName(TEXT("no_combat_host")), TEXT("this world does not fight"), 0));
	EXPECT_TRUE(
	    Logged(TEXT(": cast 0 of None (slot 3) refused: no_combat_host -- this world does not fight")));

	// Setting a reason is what makes this answer a refusal; it has no verdict to set here.
	FVandrelChatAnswer ChatRefusal;
	ChatRefusal.Reason = FName(TEXT("muted"));
	ChatRefusal.Detail = TEXT("You are muted for 3 more minutes");
	PC->ClientChatAnswered(ChatRefusal);
	EXPECT_TRUE(Logged(TEXT(": chat line refused: muted -- You are muted for 3 more minutes")));

	FVandrelCraftResult Craft;
	Craft.RecipeId = FName(TEXT("iron_blade"));
	Craft.Attempt = 2;
	Craft.Verdict = EVandrelCraftVerdict::Success;
	// In the order logged: the roll, the number it is held against, and the top of the range.
	Craft.Roll = {61, 40, 100};
	Craft.Quality = 2;
	FVandrelCraftProduced Produced;
	// The rank of the first item produced is logged apart from the rank of the craft, so both are
	// set.
	Produced.Quality = 2;
	Craft.Produced.Add(Produced);
	Craft.bReplayed = true;
	PC->ClientCraftAnswered(Craft);
	EXPECT_TRUE(
	    Logged(TEXT(": craft of iron_blade attempt 2 succeeded, roll 61 against 40 of 100, quality rank 2, 1 "
	                "produced (first at rank 2) (replayed)")));
	// The roll stays at 61 against 40, yet the word turns to failed: the log follows the verdict
	// and does not judge the roll again. With nothing produced, the first rank reads 0 instead of
	// being taken from an empty list, while the craft's own rank 2 stays.
	Craft.Verdict = EVandrelCraftVerdict::Failure;
	Craft.Produced.Empty();
	Craft.bReplayed = false;
	PC->ClientCraftAnswered(Craft);
	EXPECT_TRUE(
	    Logged(TEXT(": craft of iron_blade attempt 2 failed, roll 61 against 40 of 100, quality rank 2, 0 "
	                "produced (first at rank 0)")));
	// An empty detail still leaves the separator and its trailing space, so the expected text ends
	// in "-- ".
	PC->ClientCraftAnswered(
	    FVandrelCraftResult::Refusal(FName(TEXT("iron_blade")), 0, FName(TEXT("cancelled")), TEXT("")));
	EXPECT_TRUE(Logged(TEXT(": craft of iron_blade attempt 0 refused: cancelled -- ")));
	PC->ClientCraftStarted(FName(TEXT("iron_blade")), 4000);
	EXPECT_TRUE(Logged(TEXT(": craft of iron_blade started, 4000 ms")));

	const FString Guid = TEXT("0f8fad5b-d9cb-469f-a165-70867728950e");
	FVandrelEquipResult Wore;
	Wore.InstanceId = Guid;
	Wore.ItemId = FName(TEXT("iron_helm"));
	Wore.SlotId = FName(TEXT("head"));
	Wore.SlotPosition = 0;
	// This flag alone adds the closing clause about being bound; it is cleared for the unequip
	// below, whose line ends at the slot.
	Wore.bBound = true;
	PC->ClientEquipAnswered(Wore);
	EXPECT_TRUE(Logged(TEXT(": wore ") + Guid +
	                   TEXT(" (iron_helm) in head[0], and it is bound to this character now")));
	// Switches the words from "wore ... in" to "took off ... from" with the same item and slot.
	Wore.bUnequip = true;
	Wore.bBound = false;
	PC->ClientEquipAnswered(Wore);
	EXPECT_TRUE(Logged(TEXT(": took off ") + Guid + TEXT(" (iron_helm) from head[0]")));
	// The equip refusal has its own shape, with the reason straight after "refused" and no
	// separator or detail. The 9 passed last does not appear in the expected text.
	PC->ClientEquipAnswered(
	    FVandrelEquipResult::Refusal(false, Guid, NAME_None, FName(TEXT("under_level")), 9));
	EXPECT_TRUE(Logged(TEXT(": wearing of ") + Guid + TEXT(" refused under_level")));

	FVandrelGatherAnswer Gathered;
	Gathered.Attempt = 6;
	Gathered.NodeId = FName(TEXT("node_4"));
	Gathered.ItemId = FName(TEXT("copper_ore"));
	Gathered.Quantity = 2;
	Gathered.bReplayed = true;
	PC->ClientGatherAnswered(Gathered);
	EXPECT_TRUE(Logged(TEXT(": gather attempt 6 at node_4: 2 x copper_ore (a replay)")));
	// No word but nothing received still reads as a refusal.
	Gathered.Quantity = 0;
	// The replay flag is still set from the answer before, but the refusal wording leaves it out.
	PC->ClientGatherAnswered(Gathered);
	EXPECT_TRUE(Logged(TEXT(": gather attempt 6 at node_4 refused None -- ")));

	FVandrelLootAnswer Took;
	Took.Attempt = 3;
	Took.Act = EVandrelLootAct::Take;
	Took.CreatureId = FName(TEXT("sumphjort"));
	// One more than 2 to the 53rd, the first whole number a double cannot hold. An id that passed
	// through a double on its way to the log would end in 992, not 993.
	Took.RollId = 9007199254740993;
	Took.ItemId = FName(TEXT("mat_hide"));
	Took.Quantity = 2;
	Took.MutationId = 41;
	Took.bReplayed = true;
	// A single row remains after the take, which gives the "1 row(s) left" in the line.
	Took.Rows.Add(FVandrelLootRow{5, FName(TEXT("mat_antler")), 1, EVandrelLootRowState::Ready});
	PC->ClientLootAnswered(Took);
	EXPECT_TRUE(
	    Logged(TEXT(": loot take at sumphjort attempt 3: roll 9007199254740993, 2 x mat_hide under mutation ")
	               TEXT("41 (a replay); 1 row(s) left")));
	// Act is not set, and its default reads as "open". Rows are counted whatever their state, so
	// one Ready and one Rolling make 2.
	FVandrelLootAnswer Opened;
	Opened.Attempt = 1;
	Opened.CreatureId = FName(TEXT("sumphjort"));
	Opened.Rows = Took.Rows;
	Opened.Rows.Add(FVandrelLootRow{6, FName(TEXT("mat_hide")), 2, EVandrelLootRowState::Rolling});
	Opened.SecondsLeft = 87;
	PC->ClientLootAnswered(Opened);
	EXPECT_TRUE(Logged(TEXT(": loot open at sumphjort attempt 1: 2 row(s), 87 s left")));
	// A null creature gives the id None. A refused loot names the roll asked for, 12 here, because
	// that is what tells one refused take from another at the same creature.
	PC->ClientLootAnswered(FVandrelLootAnswer::Refusal(EVandrelLootAct::Take, nullptr, 0, 12,
	                                                   FName(TEXT("no_loot_host")), TEXT("nothing here")));
	EXPECT_TRUE(Logged(
	    TEXT(": loot take at None (roll 12) attempt 0 refused: no_loot_host -- nothing here; 0 row(s) ")
	        TEXT("listed")));
	// A reason turns the same answer into a refusal: the seconds left drop out, the rows are still
	// counted, and the roll, never set, reads 0. The detail ends in its own full stop, so the line
	// holds ".;" on purpose.
	Opened.Reason = FName(TEXT("not_yours"));
	Opened.Detail = TEXT("Someone else felled it.");
	PC->ClientLootAnswered(Opened);
	EXPECT_TRUE(
	    Logged(TEXT(": loot open at sumphjort (roll 0) attempt 1 refused: not_yours -- Someone else felled ")
	               TEXT("it.; 2 row(s) listed")));

	FVandrelTalkAnswer Talk;
	Talk.Attempt = 1;
	Talk.NpcId = FName(TEXT("npc_mira"));
	Talk.Name = TEXT("Mira");
	Talk.Line = TEXT("Wolves again.");
	Talk.LineKey = FName(TEXT("offer:q_wolves"));
	Talk.Offer = EVandrelTalkOffer::Accept;
	Talk.QuestId = FName(TEXT("q_wolves"));
	// Taken before the call, so the count after it shows that a plain talk writes exactly one
	// line.
	const int32 BeforeTalk = Capture.Num();
	PC->ClientTalkAnswered(Talk);
	EXPECT_TRUE(Logged(
	    TEXT(": Mira (npc_mira) attempt 1 says Wolves again. [offer:q_wolves], offering to give q_wolves")));
	EXPECT_EQ(Capture.Num(), BeforeTalk + 1);
	// Now the answer has a lead and an outcome, which brings a second line; the first keeps its
	// wording but loses the offer, although QuestId is still set.
	Talk.Offer = EVandrelTalkOffer::None;
	Talk.LeadKey = FName(TEXT("lead_road"));
	Talk.LeadLines = {TEXT("One."), TEXT("Two.")};
	// The answer names a choice but holds no options, and the line then says that nothing is
	// asked.
	Talk.Choice.ChoiceId = FName(TEXT("c_road"));
	Talk.Choice.Outcome = EVandrelChoiceOutcome::AlreadyChosen;
	Talk.Choice.RecordedOptionId = FName(TEXT("o_left"));
	PC->ClientTalkAnswered(Talk);
	EXPECT_TRUE(Logged(TEXT(": Mira (npc_mira) attempt 1 says Wolves again. [offer:q_wolves]")));
	EXPECT_TRUE(
	    Logged(TEXT(": npc_mira leads with [lead_road] (2 line(s)), asks nothing with 0 option(s), outcome "
	                "already_chosen o_left")));
	PC->ClientTalkAnswered(VandrelTalk::MakeRefusal(FName(TEXT("npc_mira")), 0, FName(TEXT("no_talk_host")),
	                                                TEXT("this world has nobody to talk to")));
	EXPECT_TRUE(Logged(
	    TEXT(": talk to npc_mira attempt 0 refused: no_talk_host -- this world has nobody to talk to")));

	FVandrelVendorAnswer Bought;
	Bought.Attempt = 3;
	Bought.Operation = EVandrelVendorOperation::Buy;
	Bought.VendorId = FName(TEXT("smith"));
	Bought.ItemId = FName(TEXT("nails"));
	Bought.Quantity = 5;
	Bought.UnitPriceSeen = 12;
	// Five at 12 copper make 60, negative because a purchase takes money from the character. The
	// log prints the figure as given, sign included.
	Bought.SettleCopper = -60;
	// The same number a double cannot hold, checked here for the mutation id.
	Bought.MutationId = 9007199254740993LL;
	PC->ClientVendorAnswered(Bought);
	EXPECT_TRUE(
	    Logged(TEXT(": buy at smith attempt 3: 5 x nails at 12 copper each, settle -60 under mutation "
	                "9007199254740993")));
	PC->ClientVendorAnswered(FVandrelVendorAnswer::Refusal(EVandrelVendorOperation::Sell,
	                                                       FName(TEXT("smith")), 0,
	                                                       FName(TEXT("no_vendor_host")), TEXT("none here")));
	EXPECT_TRUE(Logged(TEXT(": sell at smith attempt 0 refused: no_vendor_host -- none here")));

	// Refusals are ordinary answers, so none of those above may be raised to a warning.
	EXPECT_EQ(Capture.CountVerbosity(FName(TEXT("LogVandrel")), ELogVerbosity::Warning), 0);
}

TEST(VandrelClientCalls, ChatHistoryKeepsTheNewest200InOrder)
{
	FVandrelTestZone Zone;
	AVandrelPlayerController* PC = Zone.Controller;
	// One line more than the history holds, so exactly one must drop out, the oldest.
	for (int32 Index = 1; Index <= 201; ++Index)
	{
		PC->ClientChatLine(ChatLine(TEXT("Aldwin"), FString::Printf(TEXT("line %d"), Index)));
	}
	// An ASSERT, because the lines below index up to 199 and must not run on a shorter array.
	ASSERT_EQ(PC->ChatHistory.Num(), 200);
	EXPECT_EQ(PC->ChatHistory[0].Text, FString(TEXT("line 2")));
	EXPECT_EQ(PC->ChatHistory[199].Text, FString(TEXT("line 201")));
	for (int32 Index = 0; Index < 200; ++Index)
	{
		EXPECT_EQ(PC->ChatHistory[Index].Text, FString::Printf(TEXT("line %d"), Index + 2));
	}
	// Trimming touches the kept history alone; the interface has heard all 201 lines.
	EXPECT_EQ(Zone.Listener->ChatLines.size(), 201u);

	// Chat lines are logged at Verbose, so the level has to be raised before they are sent.
	// Declared first, it is undone last, after the capture has ended.
	FVerboseVandrel Verbose;
	FOutputDeviceCapture Capture;
	// A full history takes these two as well, and the empty sender must be worded as "the zone"
	// instead of leaving a gap.
	PC->ClientChatLine(ChatLine(TEXT(""), TEXT("The gates close at dusk."), true, false));
	PC->ClientChatLine(ChatLine(TEXT("Cai"), TEXT("hi"), false, true));
	const FString Me = PC->GetName();
	EXPECT_TRUE(Capture.HasLine(
	    VandrelLine(TEXT("Verbose"),
	                Me + TEXT(": chat line on zone from the zone (history): The gates close at dusk."))));
	EXPECT_TRUE(
	    Capture.HasLine(VandrelLine(TEXT("Verbose"), Me + TEXT(": chat line on zone from Cai (own): hi"))));
	EXPECT_EQ(PC->ChatHistory.Last().Text, FString(TEXT("hi")));
}

// The interface hears every answer exactly once and unchanged, whatever the
// log lets through.
TEST(VandrelClientCalls, EveryAnswerIsBroadcastOnceEvenWithTheLogSilenced)
{
	FVandrelTestZone Zone;
	AVandrelPlayerController* PC = Zone.Controller;
	// Set by hand on the shared category, so it must be undone by hand before the first ASSERT: a
	// failure there returns from the test and would leave the log silent for the tests that
	// follow.
	LogVandrel.SetVerbosity(ELogVerbosity::NoLogging);
	FOutputDeviceCapture Capture;

	FVandrelAttackResult Attack =
	    VandrelCombat::MakeAttackRefusal(2, FName(TEXT("target_dead")), TEXT("dead"), 1500);
	// The target and the soft-target flag are set because the log text never shows them; the
	// whole-value comparison below would catch either being lost on the way.
	Attack.Target = Zone.Pawn;
	Attack.bSoftTarget = true;
	PC->ClientAttackAnswered(Attack);
	FVandrelCastAnswer Cast;
	Cast.Verdict = EVandrelCastVerdict::Started;
	Cast.Target = Zone.Pawn;
	PC->ClientCastAnswered(Cast);
	FVandrelChatAnswer ChatAnswer;
	ChatAnswer.Reason = FName(TEXT("too_fast"));
	PC->ClientChatAnswered(ChatAnswer);
	PC->ClientChatLine(ChatLine(TEXT("Aldwin"), TEXT("hello")));
	PC->ClientCraftAnswered(
	    FVandrelCraftResult::Refusal(FName(TEXT("r")), 1, FName(TEXT("busy")), TEXT("busy")));
	PC->ClientCraftStarted(FName(TEXT("r")), 2500);
	PC->ClientEquipAnswered(
	    FVandrelEquipResult::Refusal(true, TEXT("i"), NAME_None, FName(TEXT("no_equip_host")), 0));
	PC->ClientGatherAnswered(FVandrelGatherAnswer::Refusal(1, FName(TEXT("n")), FName(TEXT("ore")),
	                                                       FName(TEXT("spent")), TEXT("spent")));
	PC->ClientTalkAnswered(
	    VandrelTalk::MakeRefusal(FName(TEXT("npc")), 1, FName(TEXT("gone")), TEXT("gone")));
	FVandrelLootAnswer Loot = FVandrelLootAnswer::Refusal(EVandrelLootAct::Take, nullptr, 2, 77,
	                                                      FName(TEXT("roll_taken")), TEXT("taken"));
	Loot.Rows.Add(FVandrelLootRow{77, FName(TEXT("mat_hide")), 1, EVandrelLootRowState::Taken});
	PC->ClientLootAnswered(Loot);
	PC->ClientVendorAnswered(FVandrelVendorAnswer::Refusal(EVandrelVendorOperation::Buy, FName(TEXT("v")), 1,
	                                                       FName(TEXT("no_stock")), TEXT("none")));
	PC->ClientLogoutAnswered(
	    FVandrelLogoutAnswer::Make(EVandrelLogoutState::Counting, EVandrelLogoutKind::Exit, 9000, NAME_None));
	// Every call is done by now, and the checks below do not need the silence.
	LogVandrel.ResetToDefault();

	const UVandrelTestAnswerListener* Heard = Zone.Listener;
	EXPECT_EQ(Capture.Num(), 0);
	// One for each call above: attack, cast, chat answer, chat line, craft answer, craft start,
	// equip, gather, talk, loot, vendor and logout.
	EXPECT_EQ(Heard->Total(), 12);
	// Here and below, the size is asserted before the first element is read, so a missing
	// broadcast fails the test instead of reading past the end.
	ASSERT_EQ(Heard->Attacks.size(), 1u);
	EXPECT_EQ(Heard->Attacks[0], Attack);
	ASSERT_EQ(Heard->Casts.size(), 1u);
	EXPECT_EQ(Heard->Casts[0], Cast);
	ASSERT_EQ(Heard->CraftsStarted.size(), 1u);
	EXPECT_EQ(Heard->CraftsStarted[0], std::make_pair(FName(TEXT("r")), 2500));
	ASSERT_EQ(Heard->Gathers.size(), 1u);
	EXPECT_EQ(Heard->Gathers[0].ItemId, FName(TEXT("ore")));
	ASSERT_EQ(Heard->Loots.size(), 1u);
	EXPECT_EQ(Heard->Loots[0], Loot);
	ASSERT_EQ(Heard->Logouts.size(), 1u);
	EXPECT_EQ(Heard->Logouts[0].RemainingMs, 9000);
	// The chat line is kept although nothing was logged, and the refused chat answer adds nothing
	// to the history.
	EXPECT_EQ(PC->ChatHistory.Num(), 1);
}

TEST(VandrelClientCalls, TheLogoutAnswerIsLoggedWithItsWords)
{
	FVandrelTestZone Zone;
	const FString Me = Zone.Controller->GetName();
	FOutputDeviceCapture Capture;
	Zone.Controller->ClientLogoutAnswered(FVandrelLogoutAnswer::Make(
	    EVandrelLogoutState::Counting, EVandrelLogoutKind::Logout, 30000, NAME_None));
	// A refusal is made with 5000 ms, yet its line must read 0 ms left, since no countdown is
	// running.
	Zone.Controller->ClientLogoutAnswered(FVandrelLogoutAnswer::Make(
	    EVandrelLogoutState::Refused, EVandrelLogoutKind::Exit, 5000, FName(TEXT("in_combat"))));
	// With no reason the line ends after the time; the refusal below adds its reason after a
	// comma.
	EXPECT_TRUE(
	    Capture.HasLine(VandrelLine(nullptr, Me + TEXT(": logout answer counting (logout), 30000 ms left"))));
	EXPECT_TRUE(Capture.HasLine(
	    VandrelLine(nullptr, Me + TEXT(": logout answer refused (exit), 0 ms left, in_combat"))));
	// Nobody armed the unattended run, so a finish leaves nothing to the controller.
	Zone.Controller->ClientLogoutAnswered(
	    FVandrelLogoutAnswer::Make(EVandrelLogoutState::Finished, EVandrelLogoutKind::Logout, 0, NAME_None));
	EXPECT_EQ(Capture.CountContaining(TEXT("disconnecting")), 0);
	// The finished answer is broadcast like the other two, even though the controller does nothing
	// more with it.
	EXPECT_EQ(Zone.Listener->Logouts.size(), 3u);
}
