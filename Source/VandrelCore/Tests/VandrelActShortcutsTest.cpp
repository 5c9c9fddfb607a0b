// The act shortcuts and the unattended switches: one server call per act, the
// chat line's local refusals, and the presses an unattended run makes.

#include "Misc/OutputDeviceCapture.h"
#include "VandrelInputTestTypes.h"

#include <gtest/gtest.h>

namespace
{
// The shared ending of the armed lines for craft, walk and jump. The look's line ends in other
// words and is spelled out in its own test.
const FString NotHuman = TEXT("NOT a human at a keyboard");
} // namespace

TEST(VandrelActShortcuts, AnAttackOrCastWithNothingSelectedLeavesTheChoiceToTheZone)
{
	FVandrelLocalGame Game;
	EXPECT_EQ(Game.Controller->GetSelectedPawn(), nullptr);
	// Both fields matter: a null pawn alone could also be a chosen pawn that the zone does not
	// have, so bChosen has to say that nothing was picked.
	const FVandrelTargetChoice Claim = Game.Controller->GetTargetChoice();
	EXPECT_EQ(Claim.Pawn, nullptr);
	EXPECT_FALSE(Claim.bChosen);
	// The soft pick is logged at Verbose, so the level is raised before the acts for the capture
	// to see the line.
	FScopedVerboseLog Verbose;
	FOutputDeviceCapture Capture;
	Game.Controller->RequestAttackOnSelection();
	Game.Controller->RequestCastOnSelection(4);
	// Comparing the whole list also proves that each act made exactly one call, in the order of
	// the acts.
	EXPECT_EQ(Game.ZoneMode()->Calls, std::vector<std::string>({"RequestAttack open", "RequestCast 4"}));
	EXPECT_TRUE(
	    Capture.HasLine(ControllerLine(Game.Controller, TEXT(": swing at the soft pick"), TEXT("Verbose"))));
}

TEST(VandrelActShortcuts, ChatLinesAreSentOrAnsweredHere)
{
	// Twenty-four letters still pass as a whisper's target; with one more the name is refused here
	// and no call is made.
	const FString Name24(TEXT("Abcdefghijklmnopqrstuvwx"));
	const FString Name25 = Name24 + TEXT("y");
	// The longest text that is sent; the next test goes one unit further.
	const FString Long2048 = FString::ChrN(2048, TEXT('a'));
	// Three outcomes are told apart: bSent with the expected Call, a refusal with Reason and
	// Detail, and neither, where a null Reason marks a line that is dropped in silence.
	struct FCase
	{
		FString Line;
		bool bSent;
		std::string Call;    // what reached the zone, when sent
		const TCHAR* Reason; // the local refusal, when one
		FString Detail;
	};
	const FCase Cases[] = {
	    {TEXT("hello there"), true, "RequestChat zone hello there", nullptr, FString()},
	    {TEXT("/g meet at the ferry"), true, "RequestChat guild meet at the ferry", nullptr, FString()},
	    {TEXT("/w ") + Name24 + TEXT(" psst"), true, "RequestChat whisper psst to " + Name24.ToUtf8(),
	     nullptr, FString()},
	    {TEXT("/w ") + Name25 + TEXT(" psst"), false, "", TEXT("target_not_here"),
	     TEXT("Nobody called ") + Name25 + TEXT(" is here")},
	    {TEXT("/gm spawn wolf"), false, "", TEXT("not_built"), TEXT("/gm is not in this build yet")},
	    {TEXT("/report Mallory spamming"), false, "", TEXT("not_built"),
	     TEXT("/report is not in this build yet")},
	    {TEXT("/dance"), false, "", TEXT("unknown_word"),
	     TEXT("Chat knows /g for your guild, /w <name> for a whisper, /gm and /report")},
	    {Long2048, true, "RequestChat zone " + Long2048.ToUtf8(), nullptr, FString()},
	    {TEXT("   "), false, "", nullptr, FString()},
	};
	for (const FCase& Case : Cases)
	{
		// A new game for every case, so the recorded calls and answers start empty and exact
		// counts hold.
		FVandrelLocalGame Game;
		FOutputDeviceCapture Capture;
		EXPECT_EQ(Game.Controller->SubmitChatLine(Case.Line), Case.bSent) << Case.Line.Left(40).ToUtf8();
		if (Case.bSent)
		{
			EXPECT_EQ(Game.ZoneMode()->Calls, std::vector<std::string>({Case.Call}));
			EXPECT_EQ(Capture.CountContaining(TEXT(": chat line sent on ")), 1);
			continue;
		}
		EXPECT_TRUE(Game.ZoneMode()->Calls.empty()) << Case.Line.ToUtf8();
		// A line of nothing but blanks is no refusal: the listener hears nothing and the log stays
		// empty.
		if (Case.Reason == nullptr)
		{
			EXPECT_TRUE(Game.Listener->ChatAnswers.empty());
			EXPECT_EQ(Capture.Num(), 0);
			continue;
		}
		// Must stop the test when it fails, because the first answer is indexed next.
		ASSERT_EQ(Game.Listener->ChatAnswers.size(), 1u) << Case.Line.ToUtf8();
		EXPECT_EQ(Game.Listener->ChatAnswers[0].Reason, FName(Case.Reason));
		EXPECT_EQ(Game.Listener->ChatAnswers[0].Detail, Case.Detail);
		EXPECT_TRUE(
		    Capture.HasLine(ControllerLine(Game.Controller, FString(TEXT(": chat line refused here: ")) +
		                                                        Case.Reason + TEXT(" -- ") + Case.Detail)));
	}
}

TEST(VandrelActShortcuts, AChatLineTheZoneWouldRejectIsNeverSent)
{
	FVandrelLocalGame Game;
	FOutputDeviceCapture Capture;
	// One unit over the limit. Unlike the refusals above, this one gives the listener no answer;
	// its only trace is the Error line.
	const FString Line = FString::ChrN(2049, TEXT('b'));
	EXPECT_FALSE(Game.Controller->SubmitChatLine(Line));
	EXPECT_TRUE(Game.ZoneMode()->Calls.empty());
	EXPECT_TRUE(Game.Listener->ChatAnswers.empty());
	EXPECT_TRUE(Capture.HasLine(ControllerLine(
	    Game.Controller,
	    TEXT(": a chat request the parser built would fail validation (zone, 2049 units); not sent"),
	    TEXT("Error"))));

	// A whisper names its target in the line; the units are the text's.
	EXPECT_TRUE(Game.Controller->SubmitChatLine(TEXT("/w Bryn hi you")));
	// The six units are "hi you" with its space; the command and the name are not counted.
	EXPECT_TRUE(Capture.HasLine(
	    ControllerLine(Game.Controller, TEXT(": chat line sent on whisper to Bryn (6 units)"))));
}

// On a local controller "/gm x" would at least bring a not_built answer. Here even that is
// missing, so the listener's total stays 0.
TEST(VandrelActShortcuts, ActsOfAZoneControllerSendNothing)
{
	FVandrelTestZone Zone;
	EXPECT_FALSE(Zone.Controller->SubmitChatLine(TEXT("hello")));
	EXPECT_FALSE(Zone.Controller->SubmitChatLine(TEXT("/gm x")));
	EXPECT_TRUE(Zone.ZoneMode()->Calls.empty());
	EXPECT_EQ(Zone.Listener->Total(), 0);
}

// The unattended craft arms once, at the acknowledged possession of a network
// client, and sends the one craft on its schedule. A client world here has no
// zone, so the craft comes back at once as the refusal of a world without a
// craft host: that refusal is the craft having been sent.
TEST(VandrelActShortcuts, TheUnattendedCraftArmsOnceAndCraftsOnItsSchedule)
{
	struct FCase
	{
		const TCHAR* CommandLine;
		const TCHAR* Armed; // the armed line's middle; null when nothing arms
		double CraftAfter;  // seconds after the possession
	};
	// The number after @ is the delay in seconds; a missing or empty one counts as 0. A negative
	// delay is logged as given (-3.0) but crafts at once, which is why its CraftAfter is 0.
	// Without a recipe name nothing arms.
	const FCase Cases[] = {
	    {TEXT("-VandrelAutoCraft=rcp_wpn_reed_bow@2.5"), TEXT("rcp_wpn_reed_bow in 2.5 s"), 2.5},
	    {TEXT("-VandrelAutoCraft=rcp_wpn_reed_bow"), TEXT("rcp_wpn_reed_bow in 0.0 s"), 0.0},
	    {TEXT("-VandrelAutoCraft=rcp_tea@0"), TEXT("rcp_tea in 0.0 s"), 0.0},
	    {TEXT("-VandrelAutoCraft=rcp_tea@-3"), TEXT("rcp_tea in -3.0 s"), 0.0},
	    {TEXT("-VandrelAutoCraft=rcp_tea@ -Other"), TEXT("rcp_tea in 0.0 s"), 0.0},
	    {TEXT("-VandrelAutoCraft= -Other"), nullptr, 0.0},
	    {TEXT("-Other"), nullptr, 0.0},
	};
	for (const FCase& Case : Cases)
	{
		FScopedCommandLine CommandLine(Case.CommandLine);
		FVandrelLocalGame Game(NM_Client, false);
		FOutputDeviceCapture Capture;
		Game.Controller->AcknowledgePossession(nullptr);
		// The second acknowledgement must not arm again: the armed line is counted as exactly one
		// and a single craft is expected at the end. The null pawn shows that arming needs no
		// pawn.
		Game.Controller->AcknowledgePossession(nullptr);
		if (Case.Armed == nullptr)
		{
			EXPECT_EQ(Capture.CountContaining(TEXT("auto-craft armed")), 0)
			    << FString(Case.CommandLine).ToUtf8();
			Game.Driver.StepSeconds(1.0);
			EXPECT_TRUE(Game.Listener->Crafts.empty()) << FString(Case.CommandLine).ToUtf8();
			continue;
		}
		EXPECT_EQ(Capture.CountLine(
		              ControllerLine(Game.Controller, FString(TEXT(": auto-craft armed (")) + Case.Armed +
		                                                  TEXT(") -- this press is ") + NotHuman)),
		          1)
		    << FString(Case.CommandLine).ToUtf8();
		// Stops a tenth of a second early, at 2.4 s for a delay of 2.5 s, to prove the craft
		// waits. Without a delay there is no earlier moment to look at, and the step would be
		// negative.
		if (Case.CraftAfter > 0.0)
		{
			Game.Driver.StepSeconds(Case.CraftAfter - 0.1);
			EXPECT_TRUE(Game.Listener->Crafts.empty()) << FString(Case.CommandLine).ToUtf8();
		}
		ASSERT_TRUE(Game.Driver.StepUntil([&] { return !Game.Listener->Crafts.empty(); }, 30))
		    << FString(Case.CommandLine).ToUtf8();
		EXPECT_EQ(Game.Listener->Crafts[0].Reason, FName(TEXT("no_craft_host")));
		// Further time passes to show that the craft is not repeated.
		Game.Driver.StepSeconds(3.0);
		EXPECT_EQ(Game.Listener->Crafts.size(), 1u) << FString(Case.CommandLine).ToUtf8();
	}
}

TEST(VandrelActShortcuts, TheUnattendedCraftArmsNothingOutsideANetworkClient)
{
	FScopedCommandLine CommandLine(TEXT("-VandrelAutoCraft=rcp_tea"));
	{
		// The block ends the standalone game and its capture before the zone is built, so the two
		// checks do not mix.
		FVandrelLocalGame Standalone;
		FOutputDeviceCapture Capture;
		// A real pawn is acknowledged in both worlds, so a missing one cannot be why nothing arms.
		Standalone.Controller->AcknowledgePossession(Standalone.Pawn);
		EXPECT_EQ(Capture.CountContaining(TEXT("auto-craft")), 0);
		EXPECT_TRUE(Standalone.ZoneMode()->Calls.empty());
	}
	FVandrelTestZone Zone;
	FOutputDeviceCapture Capture;
	Zone.Controller->AcknowledgePossession(Zone.Pawn);
	EXPECT_EQ(Capture.CountContaining(TEXT("auto-craft")), 0);
}

// W for the first 1.5 s, S for the next, and so on; each change releases the
// key held before.
TEST(VandrelActShortcuts, TheUnattendedWalkHoldsWThenSInLegs)
{
	FScopedCommandLine CommandLine(TEXT("-VandrelAutoWalk"));
	// Opened before the game, because the armed line is expected as soon as the game is built,
	// without any time stepped.
	FOutputDeviceCapture Capture;
	FVandrelLocalGame Game;
	AVandrelPlayerController* PC = Game.Controller;
	EXPECT_EQ(Capture.CountLine(ControllerLine(
	              PC, TEXT(": auto-walk armed, device 0, 1.50s legs -- input is being injected, this is ") +
	                      NotHuman)),
	          1);
	struct FSample
	{
		double At;
		bool bW;
		bool bS;
	};
	// The keys change at 1.5, 3.0 and 4.5 s. Every sample keeps at least 0.1 s away from a change,
	// so the frame in which the change lands does not matter.
	const FSample Samples[] = {{0.5, true, false}, {1.4, true, false}, {1.7, false, true},
	                           {2.9, false, true}, {3.2, true, false}, {4.7, false, true}};
	double Now = 0.0;
	for (const FSample& Sample : Samples)
	{
		Game.Driver.StepSeconds(Sample.At - Now);
		// Read back from the world instead of taken from the sample, so that a step ending
		// slightly off its mark does not add up over the samples.
		Now = Game.World->GetTimeSeconds();
		EXPECT_EQ(PC->IsInputKeyDown(EKeys::W), Sample.bW) << Sample.At;
		EXPECT_EQ(PC->IsInputKeyDown(EKeys::S), Sample.bS) << Sample.At;
	}
	// W goes down twice in this span, at the start and again at 3.0 s, yet its registration is
	// reported once.
	EXPECT_EQ(Capture.CountContaining(TEXT(": auto-walk key W registered as down after ")), 1);
	EXPECT_EQ(Capture.CountContaining(TEXT("did NOT register")), 0);
}

TEST(VandrelActShortcuts, TheUnattendedJumpHoldsTheSpaceBarEachCycle)
{
	FScopedCommandLine CommandLine(TEXT("-VandrelAutoJump"));
	FOutputDeviceCapture Capture;
	FVandrelLocalGame Game;
	AVandrelPlayerController* PC = Game.Controller;
	EXPECT_EQ(
	    Capture.CountLine(ControllerLine(
	        PC, TEXT(": auto-jump armed, device 0, SpaceBar held 0.40s every 4.50s starting 0.15s into a "
	                 "1.50s walk leg -- input is being injected, this is ") +
	                NotHuman)),
	    1);
	struct FSample
	{
		double At;
		bool bDown;
	};
	// The bar is down from 0.15 to 0.55 s and, one cycle of 4.50 s later, from 4.65 to 5.05 s; the
	// samples lie before, within and after both presses. A cycle is three walk legs long, so each
	// jump falls at the same point of a leg.
	const FSample Samples[] = {{0.1, false}, {0.35, true}, {0.5, true}, {0.8, false},
	                           {4.5, false}, {4.8, true},  {5.2, false}};
	double Now = 0.0;
	for (const FSample& Sample : Samples)
	{
		Game.Driver.StepSeconds(Sample.At - Now);
		Now = Game.World->GetTimeSeconds();
		EXPECT_EQ(PC->IsInputKeyDown(EKeys::SpaceBar), Sample.bDown) << Sample.At;
	}
	// Two presses have happened by now, but only one report is expected.
	EXPECT_EQ(Capture.CountContaining(TEXT(": auto-jump key SpaceBar registered as down after ")), 1);
}

// Without a pawn that turns the camera, the look reaches nothing and says so.
TEST(VandrelActShortcuts, TheUnattendedLookReportsAPitchThatDidNotMove)
{
	FScopedCommandLine CommandLine(TEXT("-VandrelAutoLook"));
	FOutputDeviceCapture Capture;
	FVandrelLocalGame Game;
	EXPECT_EQ(
	    Capture.CountContaining(TEXT(": auto-look armed, device 0, 10 x MouseY +1.0 from pitch 0.00 -- a "
	                                 "mouse is being injected, this is NOT a human at a desk")),
	    1);
	// The right button is held while the mouse moves, as a player's drag.
	Game.Driver.StepSeconds(0.25);
	EXPECT_TRUE(Game.Controller->IsInputKeyDown(EKeys::RightMouseButton));
	Game.Driver.StepSeconds(1.0);
	// By 1.25 s the ten moves are done and the button must be up again, or the drag would go on.
	EXPECT_FALSE(Game.Controller->IsInputKeyDown(EKeys::RightMouseButton));
	EXPECT_EQ(
	    Capture.CountContaining(TEXT(": auto-look injected 10 x MouseY +1.0 and the control pitch did not "
	                                 "move (0.00)")),
	    1);
	Game.Driver.StepSeconds(2.0);
	// The two lines are the armed one and the report; two more seconds add none, so the look runs
	// once.
	EXPECT_EQ(Capture.CountContaining(TEXT("auto-look")), 2);
}
