// The panel-key listener: the toggle decision over every state, the keys on
// the menu map (no HUD), the answers it words without a HUD, and the HUD it
// makes for each controller that arrives in a zone client.

#include "Blueprint/UserWidget.h"
#include "Components/TextBlock.h"
#include "Engine/LocalPlayer.h"
#include "HAL/IConsoleManager.h"
#include "Misc/OutputDeviceCapture.h"
#include "VandrelBugReportWidget.h"
#include "VandrelHudWidget.h"
#include "VandrelLootAnswer.h"
#include "VandrelPanelKeyListener.h"
#include "VandrelPauseWidget.h"
#include "VandrelPlayerController.h"
#include "VandrelTalkAnswer.h"
#include "VandrelUITestGame.h"
#include "VandrelVendorAnswer.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A local player of Game driving a game controller spawned in World.
AVandrelPlayerController* ArriveIn(FVandrelUITestGame& Game, UWorld* World, ULocalPlayer*& Player)
{
	// Player is both input and output: a null one is created here and handed back, while a later
	// call with the same variable reuses it. That is how a test makes a second controller arrive
	// for the same local player.
	if (Player == nullptr)
	{
		FString Error;
		Player = Game.GameInstance->CreateLocalPlayer(-1, Error, false);
	}
	auto* Controller = Cast<AVandrelPlayerController>(
	    World->SpawnActor(AVandrelPlayerController::StaticClass(), nullptr, nullptr));
	if (Controller != nullptr && Player != nullptr)
	{
		// Attaching the player is the arrival the listener reacts to, so the player has to exist
		// first. If the spawn or the cast fails, nothing is attached and the caller gets null,
		// which the tests assert on.
		Controller->SetPlayer(Player);
	}
	return Controller;
}

// The console call needs somewhere to write; this device drops the text, because the tests judge a
// command by the listener's windows and the captured log.
class FIgnoredOutput : public FOutputDevice
{
public:
	void Serialize(const TCHAR*, ELogVerbosity::Type, const FName&) override {}
};

void RunCommand(const TCHAR* Line, UWorld* World)
{
	FIgnoredOutput Ignored;
	IConsoleManager::Get().ProcessUserConsoleInput(Line, Ignored, World);
}

// Builds the whole expected warning, so it has to match the listener's wording exactly. Panel
// fills the first words: "bag" gives "panel keys: bag asked for with no HUD up ...".
const FString NoHudRefusal(const TCHAR* Panel)
{
	return FString::Printf(
	    TEXT("panel keys: %s asked for with no HUD up (the front-end map, a zone whose "
	         "controller has not arrived, or no HUD class); only the menu opens here, so the "
	         "press is refused"),
	    Panel);
}
} // namespace

// Works out the expected outcome for each combination of open panel, requested panel, availability
// and Escape, then repeats the important rows with outcomes written out by hand, so that a mistake
// in the worked-out rule can still be caught.
TEST(VandrelPanelKeys, DecideToggleFollowsItsTableOverEveryState)
{
	// Closing wins over availability; an available panel is never refused.
	int32 States = 0;
	// Both loops walk the enum as plain integers and rely on 0 meaning no panel, on values without
	// gaps and on Vendor being the last one. A panel added after Vendor would not be visited.
	for (int32 Open = 0; Open <= static_cast<int32>(EVandrelPanel::Vendor); ++Open)
	{
		for (int32 Requested = 0; Requested <= static_cast<int32>(EVandrelPanel::Vendor); ++Requested)
		{
			for (const bool bAvailable : {false, true})
			{
				for (const bool bEscape : {false, true})
				{
					++States;
					const auto Got = VandrelPanels::DecideToggle(static_cast<EVandrelPanel>(Open),
					                                             static_cast<EVandrelPanel>(Requested),
					                                             bAvailable, bEscape);
					// Refused is what remains when no branch below applies: a panel is requested,
					// it is unavailable, and there is nothing for the press to close. The order of
					// the branches is the rule itself, so moving the availability test up would
					// change the expected results.
					EVandrelPanelToggleOutcome Want = EVandrelPanelToggleOutcome::Refused;
					if (Requested == 0)
					{
						Want = EVandrelPanelToggleOutcome::Nothing;
					}
					else if (Open != 0 && (Open == Requested || bEscape))
					{
						// Availability plays no part here. With the journal open, a journal press
						// closes it even when the journal is unavailable; with the counter open,
						// Escape closes it although the pause panel it requests is unavailable.
						Want = EVandrelPanelToggleOutcome::CloseOpen;
					}
					else if (bAvailable)
					{
						// An open panel at this point is a different one from the panel requested,
						// and the press was not Escape, so it is replaced: map over journal closes
						// the journal and then opens the map.
						Want = Open != 0 ? EVandrelPanelToggleOutcome::CloseOpenThenOpenRequested
						                 : EVandrelPanelToggleOutcome::OpenRequested;
					}
					EXPECT_EQ(Got, Want) << "open " << Open << " requested " << Requested << " available "
					                     << bAvailable << " escape " << bEscape;
					// Stated apart from Want, so this promise holds even if the branches above are
					// edited.
					if (bAvailable && Requested != 0)
					{
						EXPECT_NE(Got, EVandrelPanelToggleOutcome::Refused);
					}
				}
			}
		}
	}
	// 13 open values x 13 requested values x 2 x 2 = 676. A panel inserted before Vendor makes the
	// total 14 x 14 x 4 = 784 and fails here, which prompts a look at the table.
	EXPECT_EQ(States, 676);

	// The rows the windows rely on, by name.
	using P = EVandrelPanel;
	using O = EVandrelPanelToggleOutcome;
	struct FCase
	{
		const char* What;
		P Open;
		P Requested;
		bool bAvailable;
		bool bEscape;
		O Want;
	};
	// The first two rows differ only in bEscape: a pause request over crafting swaps the panels,
	// while the same request made by Escape just closes crafting.
	const FCase Cases[] = {
	    {"the menu over crafting", P::Crafting, P::Pause, true, false, O::CloseOpenThenOpenRequested},
	    {"Escape over crafting", P::Crafting, P::Pause, true, true, O::CloseOpen},
	    {"I over crafting (the bag unavailable)", P::Crafting, P::Bag, false, false, O::Refused},
	    {"M over nothing", P::None, P::Map, true, false, O::OpenRequested},
	    {"M over the journal", P::Journal, P::Map, true, false, O::CloseOpenThenOpenRequested},
	    {"M over the map", P::Map, P::Map, true, false, O::CloseOpen},
	    {"J over crafting", P::Crafting, P::Journal, true, false, O::CloseOpenThenOpenRequested},
	    {"J over the journal, unavailable", P::Journal, P::Journal, false, false, O::CloseOpen},
	    {"the counter over the journal", P::Journal, P::Vendor, true, false, O::CloseOpenThenOpenRequested},
	    {"Escape over the counter", P::Vendor, P::Pause, false, true, O::CloseOpen},
	    {"loot over the open loot window", P::Loot, P::Loot, true, false, O::CloseOpen},
	    {"loot over the bag", P::Bag, P::Loot, true, false, O::CloseOpenThenOpenRequested},
	    {"nothing asked for", P::Bag, P::None, true, true, O::Nothing},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(VandrelPanels::DecideToggle(Case.Open, Case.Requested, Case.bAvailable, Case.bEscape),
		          Case.Want)
		    << Case.What;
	}
}

// The game is set up as a client, but the controller arrives in a standalone world. The listener
// goes by the controller's world, so it makes no HUD and has to handle the presses by itself.
TEST(VandrelPanelKeys, OnTheMenuMapTheKeysOpenOnlyTheMenusWindows)
{
	FVandrelUILog Log;
	// Created before the game so that lines written during setup are captured too; the loop at the
	// end of the test searches all of them.
	FOutputDeviceCapture Everything;
	FVandrelUITestGame Game(FIntPoint(1280, 720), NM_Client);
	UWorld* MenuMap = Game.MakeWorld(NM_Standalone);
	ULocalPlayer* Player = nullptr;
	AVandrelPlayerController* Controller = ArriveIn(Game, MenuMap, Player);
	ASSERT_NE(Controller, nullptr);
	UVandrelPanelKeyListener* Listener = UVandrelPanelKeyListener::Get(Player);
	ASSERT_NE(Listener, nullptr);
	EXPECT_EQ(
	    Log.Count(FString::Printf(TEXT("panel keys: %s arrived in a world that is not a zone client (net "
	                                   "mode 0), so no HUD"),
	                              *Controller->GetName())),
	    1)
	    << Log.Dump();
	EXPECT_EQ(Listener->GetHud(), nullptr);
	// Checked before any press, so a missing window class shows up here and not as a window that
	// failed to open. The bag class is present as well, which means the bag refusal further down
	// comes from the missing HUD.
	ASSERT_NE(Listener->GetHudClass(), nullptr);
	ASSERT_NE(Listener->GetPauseClass(), nullptr);
	ASSERT_NE(Listener->GetBugClass(), nullptr);
	ASSERT_NE(Listener->GetBagClass(), nullptr);

	// Escape opens the pause window over everything, for the interface only.
	Controller->RequestPanel(EVandrelPanel::Pause);
	auto* Pause = Cast<UVandrelPauseWidget>(Listener->GetPauseWindow());
	ASSERT_NE(Pause, nullptr) << Log.Dump();
	EXPECT_EQ(Pause->GetViewportZOrder(), 1000);
	EXPECT_TRUE(Controller->GetInputMode().bUIInput);
	EXPECT_FALSE(Controller->GetInputMode().bGameInput);
	EXPECT_TRUE(Controller->bShowMouseCursor);
	// A second Escape closes it.
	Controller->RequestPanel(EVandrelPanel::Pause);
	EXPECT_EQ(Listener->GetPauseWindow(), nullptr);
	// The listener forgetting the window is not enough; the widget itself must have left the
	// viewport.
	EXPECT_FALSE(Pause->IsInViewport());

	// F8 opens the bug card and closes the pause window.
	Controller->RequestPanel(EVandrelPanel::Pause);
	// Without a pause window really open here, the check that the bug press closed it would pass
	// for nothing.
	ASSERT_NE(Listener->GetPauseWindow(), nullptr);
	Controller->RequestPanel(EVandrelPanel::Bug);
	EXPECT_EQ(Listener->GetPauseWindow(), nullptr);
	auto* Bug = Cast<UVandrelBugReportWidget>(Listener->GetBugCard());
	ASSERT_NE(Bug, nullptr) << Log.Dump();
	EXPECT_TRUE(Bug->IsOpen());
	// The same press again closes the card, and the log records that as a cancel.
	Controller->RequestPanel(EVandrelPanel::Bug);
	EXPECT_EQ(Listener->GetBugCard(), nullptr);
	EXPECT_EQ(Log.Count(FString::Printf(TEXT("%s: bug card closed (cancelled)"), *Bug->GetName())), 1);

	// I has no panel here; Enter has no chat box; a key of nobody's is nothing.
	Controller->RequestPanel(EVandrelPanel::Bag);
	EXPECT_EQ(Log.Warnings(NoHudRefusal(TEXT("bag"))), 1) << Log.Dump();
	Controller->HandleChatKey();
	EXPECT_EQ(Log.Count(TEXT("panel keys: Enter pressed with no HUD on the viewport; no chat box to focus")),
	          1);
	// The index counts from zero while the log names the key as the player sees it, so index 2 is
	// reported as key 3.
	Controller->HandleAbilityKey(2);
	EXPECT_EQ(
	    Log.Count(TEXT("panel keys: ability key 3 pressed with no HUD on the viewport; nothing to press")),
	    1);
	// The delegate belongs to the class and carries the controller that was pressed, so a press
	// has to be matched to its owner. No pause window is open at this point, so a listener that
	// accepted the null controller would be seen opening one.
	AVandrelPlayerController::OnPanelKeyPressed.Broadcast(nullptr, EVandrelPanel::Pause);
	EXPECT_EQ(Listener->GetPauseWindow(), nullptr);

	// The console command goes through the same listener.
	RunCommand(TEXT("Vandrel.Pause"), MenuMap);
	// The command toggles just as the key does: the first run opens the window and the second
	// closes it.
	ASSERT_NE(Listener->GetPauseWindow(), nullptr);
	RunCommand(TEXT("Vandrel.Pause"), MenuMap);
	EXPECT_EQ(Listener->GetPauseWindow(), nullptr);
	EXPECT_EQ(
	    Log.Errors(TEXT("Vandrel.Pause: no local player controller in this world, so there is nobody to "
	                    "show the menu to")),
	    0);
	// Every button of the windows was bound to its handler.
	for (const FCapturedLogLine& Line : Everything.GetEntries())
	{
		EXPECT_FALSE(Line.Line.Contains(TEXT("nothing was bound"))) << Line.Line.ToUtf8();
	}
}

// Passes answers straight to the listener's handlers while there is no HUD, then checks both the
// wording and the severity of what each one logged.
TEST(VandrelPanelKeys, WithoutAHudEachAnswerIsToldToTheLog)
{
	FVandrelUILog Log;
	FVandrelUITestGame Game(FIntPoint(1280, 720), NM_Client);
	UWorld* MenuMap = Game.MakeWorld(NM_Standalone);
	ULocalPlayer* Player = nullptr;
	// The controller itself is not needed later, but the call also creates Player, through which
	// the listener is found.
	ASSERT_NE(ArriveIn(Game, MenuMap, Player), nullptr);
	UVandrelPanelKeyListener* Listener = UVandrelPanelKeyListener::Get(Player);
	ASSERT_NE(Listener, nullptr);

	FVandrelVendorAnswer Bought;
	Bought.Operation = EVandrelVendorOperation::Buy;
	Bought.ItemId = TEXT("wpn_reed_bow");
	Bought.Quantity = 3;
	Bought.UnitPriceSeen = 12;
	Listener->HandleVendorAnswered(Bought);
	// Copies the item and the price from the purchase, so only the operation and quantity differ.
	// The quantity of 1200 also checks that the number is printed without a thousands separator.
	FVandrelVendorAnswer Sold = Bought;
	Sold.Operation = EVandrelVendorOperation::Sell;
	Sold.Quantity = 1200;
	Listener->HandleVendorAnswered(Sold);
	// The expected line joins the reason and the detail as "purse_short -- needs 36 copper"; the
	// vendor and the quantity do not appear in it.
	Listener->HandleVendorAnswered(
	    FVandrelVendorAnswer::Refusal(EVandrelVendorOperation::Buy, TEXT("vend_dezazar_harbour"), 4,
	                                  TEXT("purse_short"), TEXT("needs 36 copper")));
	Listener->HandleLootAnswered(FVandrelLootAnswer::Refusal(EVandrelLootAct::Take, nullptr, 2, 7,
	                                                         TEXT("expired"), TEXT("the body is gone")));
	// Only the creature is filled in. With the other fields at their defaults, the answer is
	// reported as a loot open.
	FVandrelLootAnswer Opened;
	Opened.CreatureId = TEXT("cr_marsh_deer");
	Listener->HandleLootAnswered(Opened);
	FVandrelTalkAnswer Talk;
	Talk.Name = TEXT("Ferrywoman Ilse");
	Talk.Line = TEXT("The tide waits for no one.");
	Listener->HandleTalkAnswered(Talk);
	// Name and Line stay empty here. A filled Reason is what sets this answer apart from the
	// spoken one above and gets it logged as a refusal.
	FVandrelTalkAnswer Refused;
	Refused.Reason = TEXT("too_far");
	Refused.Detail = TEXT("step closer");
	Listener->HandleTalkAnswered(Refused);
	Listener->HandleBugAnswered(true, FText::FromString(TEXT("Too many reports -- try again in 2 minutes")));

	// Severity is part of the match. The two warnings are answers that had something to draw, a
	// loot window and a spoken line, and nowhere to draw it; the trades, the refusals and the bug
	// report are ordinary log lines.
	struct FLine
	{
		ELogVerbosity::Type Verbosity;
		const TCHAR* Text;
	};
	const FLine Lines[] = {
	    {ELogVerbosity::Log,
	     TEXT("panel keys: a trade was answered with no HUD up: Bought: 3 x wpn_reed_bow at 12 "
	          "copper each.")},
	    {ELogVerbosity::Log,
	     TEXT("panel keys: a trade was answered with no HUD up: Sold: 1200 x wpn_reed_bow at 12 "
	          "copper each.")},
	    {ELogVerbosity::Log,
	     TEXT("panel keys: a trade was refused with no HUD up: purse_short -- needs 36 copper")},
	    {ELogVerbosity::Log,
	     TEXT("panel keys: a loot take was refused with no HUD up: expired -- the body is gone")},
	    {ELogVerbosity::Warning,
	     TEXT("panel keys: the zone answered a loot open at cr_marsh_deer with no HUD up, so "
	          "there is no window to draw it in")},
	    {ELogVerbosity::Warning,
	     TEXT("panel keys: Ferrywoman Ilse answered a press with no HUD up, so there is no "
	          "frame to say it on: The tide waits for no one.")},
	    {ELogVerbosity::Log, TEXT("panel keys: a talk was refused with no HUD up: too_far -- step closer")},
	    {ELogVerbosity::Log,
	     TEXT("panel keys: bug report answered with no HUD up (ash): Too many reports -- try "
	          "again in 2 minutes")},
	};
	for (const FLine& Line : Lines)
	{
		EXPECT_EQ(Log.Count(Line.Verbosity, Line.Text), 1) << FString(Line.Text).ToUtf8() << "\n"
		                                                   << Log.Dump();
	}
	// With no HUD the request reports failure to its caller as well as to the log, and a null
	// target is worded as "nobody".
	EXPECT_FALSE(Listener->RequestCounter(nullptr));
	EXPECT_EQ(
	    Log.Count(TEXT("panel keys: TRADE at nobody pressed with no HUD on the viewport; no counter opens")),
	    1);
}

// One local player is given controllers in turn in a client world. At each arrival the HUD must be
// replaced, and the answers must follow the newest controller.
TEST(VandrelPanelKeys, EachControllerInAZoneClientGetsItsOwnHudAndTheAnswers)
{
	FVandrelUILog Log;
	FVandrelUITestGame Game(FIntPoint(1280, 720), NM_Client);
	// A world of the game's own, gone before its local player goes.
	UWorld* Zone = Game.MakeWorld(NM_Client);
	ULocalPlayer* Player = nullptr;
	AVandrelPlayerController* First = ArriveIn(Game, Zone, Player);
	ASSERT_NE(First, nullptr);
	UVandrelPanelKeyListener* Listener = UVandrelPanelKeyListener::Get(Player);
	ASSERT_NE(Listener, nullptr);
	// No frame is stepped in between: the HUD already exists when SetPlayer returns inside
	// ArriveIn.
	UVandrelHudWidget* FirstHud = Listener->GetHud();
	ASSERT_NE(FirstHud, nullptr) << Log.Dump();
	EXPECT_EQ(FirstHud->GetOwningPlayer(), First);
	EXPECT_EQ(Listener->GetWatchedController(), First);

	// The same controller again makes a new HUD and binds its answers once.
	First->SetPlayer(Player);
	// Attaching the same pair again counts as a fresh arrival, so the listener holds a different
	// HUD and the first one is off the viewport.
	UVandrelHudWidget* Again = Listener->GetHud();
	ASSERT_NE(Again, nullptr);
	EXPECT_NE(Again, FirstHud);
	EXPECT_FALSE(FirstHud->IsInViewport());

	// A second controller: the earlier HUD is closed before the new one is made.
	AVandrelPlayerController* Second = ArriveIn(Game, Zone, Player);
	ASSERT_NE(Second, nullptr);
	UVandrelHudWidget* SecondHud = Listener->GetHud();
	ASSERT_NE(SecondHud, nullptr);
	EXPECT_FALSE(Again->IsInViewport());
	EXPECT_TRUE(SecondHud->IsInViewport());
	EXPECT_EQ(SecondHud->GetOwningPlayer(), Second);
	EXPECT_EQ(Listener->GetWatchedController(), Second);

	FVandrelTalkAnswer Talk;
	Talk.Name = TEXT("Ferrywoman Ilse");
	Talk.Line = TEXT("Mind the reeds.");
	// Only the newest controller's answers reach the display's talk card,
	// which opens the conversation frame for its own player.
	First->OnTalkAnswered.Broadcast(Talk);
	// The earlier controller speaks first, while no conversation is open, so a binding left on it
	// would show at once. After the second broadcast an open frame could no longer tell the two
	// apart.
	EXPECT_EQ(SecondHud->GetOpenTalk(), nullptr);
	Second->OnTalkAnswered.Broadcast(Talk);
	ASSERT_NE(SecondHud->GetOpenTalk(), nullptr) << Log.Dump();
	EXPECT_EQ(SecondHud->GetOpenTalk()->GetOwningPlayer(), Second);
	// The frame took the answer, so the warning for a missing HUD must not be written as well.
	EXPECT_EQ(Log.Warnings(TEXT("panel keys: Ferrywoman Ilse answered a press with no HUD up, so there is no "
	                            "frame to say it on: Mind the reeds.")),
	          0);

	// With the HUD up a trade with no counter open is announced, not logged.
	FVandrelVendorAnswer Bought;
	Bought.Operation = EVandrelVendorOperation::Buy;
	Bought.ItemId = TEXT("wpn_reed_bow");
	Bought.Quantity = 3;
	Bought.UnitPriceSeen = 12;
	// Sent through the controller's delegate and not by calling the handler, so this also proves
	// that the new controller's vendor answers were bound.
	Second->OnVendorAnswered.Broadcast(Bought);
	EXPECT_EQ(
	    Log.Count(TEXT("panel keys: a trade was answered with no HUD up: Bought: 3 x wpn_reed_bow at 12 "
	                   "copper each.")),
	    0);
	ASSERT_NE(SecondHud->HudStatusText, nullptr);
	// The display shows the same sentence that the log carries without a HUD, minus the "panel
	// keys" prefix.
	EXPECT_EQ(SecondHud->HudStatusText->GetText().ToString().ToUtf8(),
	          "Bought: 3 x wpn_reed_bow at 12 copper each.");
}
