// The HUD's panels and its character pane through their real entry points in
// one process: the shipped HUD Blueprint, the real windows it opens (bag,
// pause, settings, bug card, what's-new card, character pane), keys through
// the interface application to the controller and its panel-key listener,
// and clicks on the toolbar.

#include "VandrelHudTestGame.h"

#include "Blueprint/WidgetTree.h"
#include "Components/Button.h"
#include "Engine/LocalPlayer.h"
#include "Framework/Application/SlateApplication.h"
#include "Input/Events.h"
#include "VandrelBagWidget.h"
#include "VandrelCharacter.h"
#include "VandrelCharacterWidget.h"
#include "VandrelCraftingPresenter.h"
#include "VandrelCreature.h"
#include "VandrelEquipResult.h"
#include "VandrelHudWidget.h"
#include "VandrelLootAnswer.h"
#include "VandrelLootWidget.h"
#include "VandrelNpc.h"
#include "VandrelPane.h"
#include "VandrelPanelKeyListener.h"
#include "VandrelPlayerController.h"
#include "VandrelTalkWidget.h"
#include "VandrelVendorWidget.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using EPanel = EVandrelPanel;
using EOutcome = EVandrelPanelToggleOutcome;

// The panels whose windows this build makes.
const EPanel Openable[] = {EPanel::Bag, EPanel::Crafting, EPanel::Pause,   EPanel::Settings,
                           EPanel::Bug, EPanel::WhatsNew, EPanel::Journal, EPanel::Map};

bool IsOpenable(EPanel Panel)
{
	for (const EPanel Each : Openable)
	{
		if (Each == Panel)
		{
			return true;
		}
	}
	return false;
}

std::string Word(EPanel Panel)
{
	return Str(VandrelPanels::PanelName(Panel));
}

std::string HudLine(const UVandrelHudWidget* Hud, const std::string& Verbosity, const std::string& Text)
{
	return Verbosity + ": " + Str(Hud->GetName()) + ": " + Text;
}

std::string Decision(const UVandrelHudWidget* Hud, EPanel Requested, bool bEscape, EPanel Open,
                     EOutcome Outcome)
{
	return HudLine(Hud, "Log",
	               Word(Requested) + " asked for" + (bEscape ? " by Escape" : "") + " with " + Word(Open) +
	                   " open -> outcome " + std::to_string(static_cast<int32>(Outcome)));
}

// Every red line the errors frame was given, oldest first (a repeat too).
std::vector<std::string> RedSaid(const FVandrelHudTestGame& Game, const UVandrelHudWidget* Hud)
{
	const std::string Fresh = HudLine(Hud, "Log", "errors frame (red): ");
	const std::string Repeat = HudLine(Hud, "Log", "errors frame (red), a repeat re-lit: ");
	std::vector<std::string> Said;
	for (const std::string& Line : Game.UILines())
	{
		for (const std::string* Head : {&Fresh, &Repeat})
		{
			if (Line.rfind(*Head, 0) == 0)
			{
				Said.push_back(Line.substr(Head->size()));
			}
		}
	}
	return Said;
}

FVector2D Middle(const UWidget* Widget)
{
	const FGeometry& Geometry = Widget->GetCachedGeometry();
	return Geometry.GetAbsolutePosition() + Geometry.GetAbsoluteSize() * 0.5;
}

bool Click(FSlateApplication& App, const FVector2D& At, const FKey& Button = EKeys::LeftMouseButton)
{
	App.SetCursorPos(At);
	App.ProcessMouseMoveEvent(App.MakePointerEvent(At));
	const bool bHandled = App.ProcessMouseButtonDownEvent(App.MakePointerEvent(At, Button));
	App.ProcessMouseButtonUpEvent(App.MakePointerEvent(At, Button));
	return bHandled;
}

// Closes whatever the toggle and the pane left open, so that the next case
// starts from nothing.
void Reset(FVandrelHudTestGame& Game, UVandrelHudWidget* Hud)
{
	Hud->CloseOpenPanel(Hud->GetOpenPanel());
	Hud->CloseCharacterPane();
	Game.Frame();
}

APawn* SpawnPerson(FVandrelHudTestGame& Game)
{
	return Game.World->SpawnActor<AVandrelNpc>(AVandrelNpc::StaticClass());
}
} // namespace

TEST(VandrelHudPanels, TheToggleDecidesActsAndLogsOverEveryOpenRequestedAndEscapeState)
{
	FVandrelHudTestGame Game;
	UVandrelHudWidget* Hud = Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	Game.Frame();

	// Every panel this build can have open, every request from None to
	// WhatsNew, by a key and by Escape, with nothing selected.
	int32 Cases = 0;
	for (const EPanel Open : {EPanel::None, EPanel::Bag, EPanel::Crafting, EPanel::Pause, EPanel::Settings,
	                          EPanel::Bug, EPanel::WhatsNew})
	{
		for (int32 Value = 0; Value <= static_cast<int32>(EPanel::WhatsNew); ++Value)
		{
			const EPanel Requested = static_cast<EPanel>(Value);
			for (const bool bEscape : {false, true})
			{
				++Cases;
				const std::string Case =
				    "open " + Word(Open) + ", asked " + Word(Requested) + (bEscape ? " by Escape" : "");
				if (Open != EPanel::None)
				{
					ASSERT_EQ(Hud->TogglePanel(Open, false), EOutcome::OpenRequested) << Case;
					ASSERT_EQ(Hud->GetOpenPanel(), Open) << Case;
				}
				const size_t RedBefore = RedSaid(Game, Hud).size();
				const bool bAvailable = Hud->IsPanelAvailable(Requested);
				const EOutcome Want = VandrelPanels::DecideToggle(Open, Requested, bAvailable, bEscape);
				const EOutcome Got = Hud->TogglePanel(Requested, bEscape);
				EXPECT_EQ(Got, Want) << Case;
				EXPECT_EQ(Game.CountUILines(Decision(Hud, Requested, bEscape, Open, Want)), 1) << Case;
				if (bAvailable)
				{
					EXPECT_NE(Got, EOutcome::Refused) << Case;
				}
				// What the outcome did to the screen.
				switch (Got)
				{
				case EOutcome::Nothing:
					EXPECT_EQ(Hud->GetOpenPanel(), Open) << Case;
					break;
				case EOutcome::CloseOpen:
					EXPECT_EQ(Hud->GetOpenPanel(), EPanel::None) << Case;
					break;
				case EOutcome::Refused:
					// The pane and the crafting window never stand side by side:
					// the pane opening closes it.
					EXPECT_EQ(Hud->GetOpenPanel(),
					          Requested == EPanel::Character && VandrelPane::PanelClosesPane(Open)
					              ? EPanel::None
					              : Open)
					    << Case;
					EXPECT_EQ(Hud->IsCharacterPaneOpen(), Requested == EPanel::Character) << Case;
					break;
				case EOutcome::OpenRequested:
				case EOutcome::CloseOpenThenOpenRequested:
					if (IsOpenable(Requested))
					{
						EXPECT_EQ(Hud->GetOpenPanel(), Requested) << Case;
						EXPECT_EQ(RedSaid(Game, Hud).size(), RedBefore) << Case;
					}
					else
					{
						// The loot window and the counter are not hosted here
						// yet: the request says so and leaves nothing open.
						EXPECT_EQ(Hud->GetOpenPanel(), EPanel::None) << Case;
						const std::vector<std::string> Said = RedSaid(Game, Hud);
						ASSERT_EQ(Said.size(), RedBefore + 1) << Case;
						EXPECT_EQ(Said.back(),
						          "The " + Word(Requested) + " panel could not be opened; see the log.")
						    << Case;
					}
					break;
				default:
					ADD_FAILURE() << Case << ": outcome " << static_cast<int32>(Got);
				}
				Reset(Game, Hud);
			}
		}
	}
	EXPECT_EQ(Cases, 7 * 14 * 2);
}

TEST(VandrelHudPanels, RefusalsAndRequestsWithoutTheirSubjectAreWordedInRed)
{
	FVandrelHudTestGame Game;
	UVandrelHudWidget* Hud = Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	Game.Frame();

	struct FRow
	{
		EPanel Panel;
		EOutcome Outcome;
		std::string Red; // empty: no red line
		std::string Warning;
	};
	const FRow Rows[] = {
	    {EPanel::None, EOutcome::Nothing, "", ""},
	    {EPanel::Weave, EOutcome::Refused, "The Weave panel is not in this build yet.", ""},
	    {EPanel::Guild, EOutcome::Refused, "The guild panel is not in this build yet.", ""},
	    {EPanel::Vendor, EOutcome::OpenRequested, "The vendor panel could not be opened; see the log.",
	     "the counter panel was requested with no counter named; nothing opens"},
	    {EPanel::Loot, EOutcome::OpenRequested, "The loot panel could not be opened; see the log.",
	     "the loot window was requested with no zone answer held; nothing opens"},
	};
	for (const FRow& Row : Rows)
	{
		const size_t Before = RedSaid(Game, Hud).size();
		EXPECT_EQ(Hud->TogglePanel(Row.Panel, false), Row.Outcome) << Word(Row.Panel);
		EXPECT_EQ(Game.CountUILines(Decision(Hud, Row.Panel, false, EPanel::None, Row.Outcome)), 1);
		if (Row.Red.empty())
		{
			EXPECT_EQ(RedSaid(Game, Hud).size(), Before) << Word(Row.Panel);
		}
		else
		{
			const std::vector<std::string> Said = RedSaid(Game, Hud);
			ASSERT_EQ(Said.size(), Before + 1) << Word(Row.Panel);
			EXPECT_EQ(Said.back(), Row.Red);
		}
		if (!Row.Warning.empty())
		{
			EXPECT_EQ(Game.CountUILines(HudLine(Hud, "Warning", Row.Warning)), 1) << Word(Row.Panel);
		}
		EXPECT_EQ(Hud->GetOpenPanel(), EPanel::None);
	}

	// A counter named and a loot answer held reach the window's own opening,
	// and neither outlives its request.
	FVandrelLootAnswer Answer;
	Answer.CreatureId = FName(TEXT("cr_marsh_deer"));
	EXPECT_EQ(Hud->OpenVendor(FName(TEXT("vnd_harbour"))), EOutcome::OpenRequested);
	ASSERT_NE(Hud->GetOpenVendor(), nullptr);
	EXPECT_EQ(Hud->GetOpenVendor()->GetVendorId(), FName(TEXT("vnd_harbour")));
	EXPECT_EQ(Hud->ShowLootAnswer(Answer), EOutcome::CloseOpenThenOpenRequested);
	EXPECT_EQ(Hud->GetOpenVendor(), nullptr);
	EXPECT_EQ(Hud->GetPendingVendorId(), NAME_None);
	EXPECT_FALSE(Hud->IsLootAnswerHeld());
	Reset(Game, Hud);
	EXPECT_EQ(Hud->TogglePanel(EPanel::Vendor, false), EOutcome::OpenRequested);
	EXPECT_EQ(Game.CountUILines(HudLine(
	              Hud, "Warning", "the counter panel was requested with no counter named; nothing opens")),
	          2);

	// The disc: a right click is not the map's, a left click asks for it.
	const FPointerEvent Right = Game.App().MakePointerEvent(FVector2D(10.0, 10.0), EKeys::RightMouseButton);
	const FPointerEvent Left = Game.App().MakePointerEvent(FVector2D(10.0, 10.0), EKeys::LeftMouseButton);
	EXPECT_FALSE(Hud->HandleMinimapPressed(FGeometry(), Right).NativeReply.IsEventHandled());
	EXPECT_EQ(Game.CountUILines(Decision(Hud, EPanel::Map, false, EPanel::None, EOutcome::OpenRequested)), 0);
	EXPECT_TRUE(Hud->HandleMinimapPressed(FGeometry(), Left).NativeReply.IsEventHandled());
	EXPECT_EQ(Game.CountUILines(Decision(Hud, EPanel::Map, false, EPanel::None, EOutcome::OpenRequested)), 1);
}

TEST(VandrelHudPanels, EscapeThroughTheViewportOpensPauseClearsASelectionOrClosesTheOpenPanel)
{
	FVandrelHudTestGame Game;
	UVandrelHudWidget* Hud = Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	UVandrelPanelKeyListener* Listener = UVandrelPanelKeyListener::Get(Game.Controller->GetLocalPlayer());
	ASSERT_NE(Listener, nullptr);
	ASSERT_EQ(Listener->GetHud(), Hud);
	// The game's cursor mode: the pause window gives it back when it closes.
	Game.Controller->EnterCursorMode();
	Game.Frame();

	Game.Press(EKeys::Escape);
	EXPECT_EQ(Hud->GetOpenPanel(), EPanel::Pause);
	// The pause window has the keyboard and closes itself on Escape; the
	// display reads the record of a window gone from the viewport as none.
	Game.Press(EKeys::Escape);
	EXPECT_EQ(Hud->GetOpenPanel(), EPanel::None);
	Game.Controller->EnterCursorMode();
	Game.Frame();

	APawn* Person = SpawnPerson(Game);
	ASSERT_NE(Person, nullptr);
	Game.Controller->SelectPawn(Person, EVandrelSelectSource::Click);
	ASSERT_EQ(Game.Controller->GetSelectedPawn(), Person);
	Game.Press(EKeys::Escape);
	EXPECT_EQ(Game.Controller->GetSelectedPawn(), nullptr);
	EXPECT_EQ(Hud->GetOpenPanel(), EPanel::None);
	EXPECT_EQ(Game.CountUILines(Decision(Hud, EPanel::Pause, true, EPanel::None, EOutcome::ClearSelection)),
	          1);

	// The menu button with a selection opens the pause panel and keeps it.
	Game.Controller->SelectPawn(Person, EVandrelSelectSource::Click);
	EXPECT_EQ(Hud->TogglePanel(EPanel::Pause, false), EOutcome::OpenRequested);
	EXPECT_EQ(Game.Controller->GetSelectedPawn(), Person);
	// Escape with a panel open closes it, whatever is selected (here as the
	// controller hands it on while the game has the keyboard).
	Listener->HandlePanelKey(Game.Controller, EPanel::Pause);
	EXPECT_EQ(Hud->GetOpenPanel(), EPanel::None);
	EXPECT_EQ(Game.Controller->GetSelectedPawn(), Person);

	// A window that closed itself leaves a record the display reads as nothing.
	EXPECT_EQ(Hud->TogglePanel(EPanel::Bag, false), EOutcome::OpenRequested);
	Hud->GetOpenPanelWidget()->RemoveFromParent();
	EXPECT_EQ(Hud->GetOpenPanel(), EPanel::None);
	EXPECT_EQ(Hud->TogglePanel(EPanel::Settings, false), EOutcome::OpenRequested);
	EXPECT_EQ(Hud->GetOpenPanel(), EPanel::Settings);

	// The listener's own requests take the display's toggle while it is up.
	EXPECT_TRUE(Listener->RequestPanel(EPanel::Settings));
	EXPECT_EQ(Hud->GetOpenPanel(), EPanel::None);
	EXPECT_TRUE(Listener->RequestCounter(Person));
	EXPECT_EQ(Game.CountUILines(Decision(Hud, EPanel::Vendor, false, EPanel::None, EOutcome::OpenRequested)),
	          1);
	EXPECT_EQ(Game.CountUILines(HudLine(
	              Hud, "Warning", "the counter panel was requested with no counter named; nothing opens")),
	          1)
	    << "a person without a counter names none";
}

TEST(VandrelHudPanels, TheSameToolbarButtonTwiceOpensAndClosesItsPanel)
{
	FVandrelHudTestGame Game;
	UVandrelHudWidget* Hud = Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	Game.Controller->EnterCursorMode();
	Game.Frame(2);

	struct FRow
	{
		UButton* Button;
		EPanel Panel;
	};
	const FRow Rows[] = {{Hud->ToolbarBagButton, EPanel::Bag},
	                     {Hud->ToolbarSettingsButton, EPanel::Settings},
	                     {Hud->ToolbarMenuButton, EPanel::Pause}};
	for (const FRow& Row : Rows)
	{
		ASSERT_NE(Row.Button, nullptr) << Word(Row.Panel);
		const FVector2D At = Middle(Row.Button);

		Click(Game.App(), At);
		Game.Frame();
		EXPECT_EQ(Hud->GetOpenPanel(), Row.Panel) << Word(Row.Panel);
		// The window over the toolbar takes the second click: its own button
		// is asked for again through the display.
		Row.Button->OnClicked.Broadcast();
		Game.Frame();
		EXPECT_EQ(Hud->GetOpenPanel(), EPanel::None) << Word(Row.Panel);
		EXPECT_EQ(Game.CountUILines(Decision(Hud, Row.Panel, false, Row.Panel, EOutcome::CloseOpen)), 1);
	}

	// Weave and Guild are refused with their own lines.
	ASSERT_NE(Hud->ToolbarWeaveButton, nullptr);
	ASSERT_NE(Hud->ToolbarGuildButton, nullptr);
	Click(Game.App(), Middle(Hud->ToolbarWeaveButton));
	Click(Game.App(), Middle(Hud->ToolbarGuildButton));
	EXPECT_EQ(RedSaid(Game, Hud), (std::vector<std::string>{"The Weave panel is not in this build yet.",
	                                                        "The guild panel is not in this build yet."}));
}

TEST(VandrelHudPane, TheCharacterButtonAndKeysOpenAndCloseThePaneBesideOtherPanels)
{
	FVandrelHudTestGame Game;
	UVandrelHudWidget* Hud = Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	Game.Controller->EnterCursorMode();
	Game.Frame(2);
	ASSERT_NE(Hud->ToolbarCharacterButton, nullptr);

	Click(Game.App(), Middle(Hud->ToolbarCharacterButton));
	Game.Frame();
	UVandrelCharacterWidget* Pane = Hud->GetCharacterPane();
	ASSERT_NE(Pane, nullptr);
	EXPECT_EQ(Pane->GetViewportZOrder(), 880);
	Hud->HandleCharacterClicked();
	EXPECT_FALSE(Hud->IsCharacterPaneOpen());
	EXPECT_FALSE(Pane->IsInViewport());

	// The pane's share of a request, through the HUD, over the pane open or
	// shut, each request, Escape or not, and another panel open or not.
	struct FRow
	{
		bool bPaneOpen;
		EPanel Requested;
		bool bEscape;
		EPanel Other;
		bool bConsumed;
		bool bPaneAfter;
		EPanel OtherAfter; // after the toggle that follows an unconsumed request
	};
	const FRow Rows[] = {
	    {false, EPanel::Character, false, EPanel::None, true, true, EPanel::None},
	    {true, EPanel::Character, false, EPanel::None, true, false, EPanel::None},
	    {false, EPanel::Character, false, EPanel::Settings, true, true, EPanel::Settings},
	    {true, EPanel::Character, false, EPanel::Settings, true, false, EPanel::Settings},
	    {true, EPanel::Bag, false, EPanel::None, false, true, EPanel::Bag},
	    {true, EPanel::Pause, false, EPanel::Bag, false, true, EPanel::Pause},
	    {true, EPanel::Pause, true, EPanel::None, true, false, EPanel::None},
	    {true, EPanel::Pause, true, EPanel::Bag, false, false, EPanel::None},
	    {false, EPanel::Pause, true, EPanel::Bag, false, false, EPanel::None},
	    {false, EPanel::Pause, true, EPanel::None, false, false, EPanel::Pause},
	};
	for (const FRow& Row : Rows)
	{
		const std::string Case = std::string(Row.bPaneOpen ? "pane open, " : "pane shut, ") +
		                         Word(Row.Other) + " open, asked " + Word(Row.Requested) +
		                         (Row.bEscape ? " by Escape" : "");
		if (Row.Other != EPanel::None)
		{
			ASSERT_EQ(Hud->TogglePanel(Row.Other, false), EOutcome::OpenRequested) << Case;
		}
		if (Row.bPaneOpen)
		{
			Hud->HandleCharacterClicked();
			ASSERT_TRUE(Hud->IsCharacterPaneOpen()) << Case;
		}
		const bool bConsumed = Hud->RoutePaneRequest(Row.Requested, Row.bEscape);
		EXPECT_EQ(bConsumed, Row.bConsumed) << Case;
		if (!bConsumed)
		{
			Hud->TogglePanel(Row.Requested, Row.bEscape);
		}
		EXPECT_EQ(Hud->IsCharacterPaneOpen(), Row.bPaneAfter) << Case;
		EXPECT_EQ(Hud->GetOpenPanel(), Row.OtherAfter) << Case;
		Reset(Game, Hud);
	}

	// The keys as the controller hands them to the listener: the pane and the
	// bag with Escape close both; the pane alone closes alone and opens no
	// pause panel.
	UVandrelPanelKeyListener* Listener = UVandrelPanelKeyListener::Get(Game.Controller->GetLocalPlayer());
	ASSERT_NE(Listener, nullptr);
	Listener->HandlePanelKey(Game.Controller, EPanel::Character);
	Listener->HandlePanelKey(Game.Controller, EPanel::Bag);
	ASSERT_EQ(Hud->GetOpenPanel(), EPanel::Bag);
	ASSERT_TRUE(Hud->IsCharacterPaneOpen());
	Listener->HandlePanelKey(Game.Controller, EPanel::Pause);
	EXPECT_FALSE(Hud->IsCharacterPaneOpen());
	EXPECT_EQ(Hud->GetOpenPanel(), EPanel::None);
	Listener->HandlePanelKey(Game.Controller, EPanel::Character);
	ASSERT_TRUE(Hud->IsCharacterPaneOpen());
	Listener->HandlePanelKey(Game.Controller, EPanel::Pause);
	EXPECT_FALSE(Hud->IsCharacterPaneOpen());
	EXPECT_EQ(Hud->GetOpenPanel(), EPanel::None);

	// The pane's own close goes through the display, which forgets it.
	Hud->HandleCharacterClicked();
	Pane = Hud->GetCharacterPane();
	ASSERT_NE(Pane, nullptr);
	UButton* Close = Pane->WidgetTree->FindWidget<UButton>(FName(TEXT("CharacterClose")));
	ASSERT_NE(Close, nullptr);
	Close->OnClicked.Broadcast();
	EXPECT_FALSE(Hud->IsCharacterPaneOpen());
	EXPECT_EQ(Hud->GetCharacterPane(), nullptr);
}

TEST(VandrelHudPane, EquipRefusalsAreLoggedAndWordedUnlessTheirWordsSayNot)
{
	FVandrelHudTestGame Game;
	UVandrelHudWidget* Hud = Game.OpenHud();
	ASSERT_NE(Hud, nullptr);

	FVandrelEquipResult Passed;
	Passed.InstanceId = TEXT("w-bow");
	Game.Controller->OnEquipAnswered.Broadcast(Passed);
	EXPECT_TRUE(RedSaid(Game, Hud).empty());

	Game.Controller->OnEquipAnswered.Broadcast(FVandrelEquipResult::Refusal(
	    false, TEXT("preview"), FName(TEXT("wpn_ash_bow")), FName(TEXT("under_level")), 18));
	EXPECT_EQ(RedSaid(Game, Hud), std::vector<std::string>{"You must reach level 18 to use that item."});
	EXPECT_EQ(Game.CountUILines(HudLine(Hud, "Log", "wear refused under_level")), 1);

	Game.Controller->OnEquipAnswered.Broadcast(FVandrelEquipResult::Refusal(
	    true, TEXT("w-bow"), FName(TEXT("wpn_ash_bow")), FName(TEXT("already_pending")), 0));
	EXPECT_EQ(RedSaid(Game, Hud).size(), 1u);
	EXPECT_EQ(Game.CountUILines(HudLine(Hud, "Log", "take-off refused already_pending")), 1);
}

namespace
{
// A dead body 120 uu ahead of the pawn and an open answer for it with one
// drawn row.
struct FBody
{
	AVandrelCreature* Actor = nullptr;
	FVandrelLootAnswer Open;
};

FBody SpawnBody(FVandrelHudTestGame& Game, const char* CreatureId, double Ahead)
{
	FActorSpawnParameters Parameters;
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	FBody Body;
	Body.Actor = Game.World->SpawnActor<AVandrelCreature>(
	    Game.Pawn->GetActorLocation() + FVector(Ahead, 0.0, 0.0), FRotator::ZeroRotator, Parameters);
	Body.Actor->SetState(EVandrelCreatureState::Dead);
	Body.Open.Attempt = 1;
	Body.Open.Act = EVandrelLootAct::Open;
	Body.Open.Corpse = Body.Actor;
	Body.Open.CreatureId = FName(CreatureId);
	Body.Open.SecondsLeft = 120;
	FVandrelLootRow Row;
	Row.RollId = 40;
	Row.ItemId = FName(TEXT("mat_marsh_hide"));
	Row.Quantity = 3;
	Row.State = EVandrelLootRowState::Ready;
	Body.Open.Rows.Add(Row);
	return Body;
}
} // namespace

TEST(VandrelHudPanels, TheLootWindowAndTheCounterAreTheDisplaysPanels)
{
	FVandrelHudTestGame Game({}, {{"loot_corpse_reach_uu", "300"}});
	UVandrelHudWidget* Hud = Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	UVandrelPanelKeyListener* Listener = UVandrelPanelKeyListener::Get(Game.Controller->GetLocalPlayer());
	ASSERT_NE(Listener, nullptr);
	// As the listener binds itself to a zone client's controller.
	Game.Controller->OnLootAnswered.AddUniqueDynamic(Listener, &UVandrelPanelKeyListener::HandleLootAnswered);
	Game.Controller->EnterCursorMode();
	Game.Frame(2);
	const FBody Wolf = SpawnBody(Game, "bog_wolf", 120.0);
	const FBody Deer = SpawnBody(Game, "marsh_deer", 150.0);

	// The zone's open answer over the bag: the listener hands it to the
	// display, whose loot panel replaces the bag.
	ASSERT_EQ(Hud->TogglePanel(EPanel::Bag, false), EOutcome::OpenRequested);
	UUserWidget* Bag = Hud->GetOpenPanelWidget();
	Game.Controller->ClientLootAnswered(Wolf.Open);
	EXPECT_EQ(Game.CountUILines(
	              Decision(Hud, EPanel::Loot, false, EPanel::Bag, EOutcome::CloseOpenThenOpenRequested)),
	          1);
	EXPECT_FALSE(Bag->IsInViewport());
	UVandrelLootWidget* Window = Hud->GetOpenLoot();
	ASSERT_NE(Window, nullptr);
	EXPECT_EQ(Hud->GetOpenPanel(), EPanel::Loot);
	EXPECT_EQ(Listener->GetOpenLoot(), Window);
	EXPECT_EQ(Window->GetViewportZOrder(), 900);
	EXPECT_FALSE(Hud->IsLootAnswerHeld());

	// Its own body's answers are the window's: the display changes nothing.
	EXPECT_EQ(Hud->ShowLootAnswer(Wolf.Open), EOutcome::Nothing);
	EXPECT_EQ(Hud->GetOpenLoot(), Window);
	// Another body's window replaces it.
	EXPECT_EQ(Hud->ShowLootAnswer(Deer.Open), EOutcome::OpenRequested);
	EXPECT_FALSE(Window->IsInViewport());
	Window = Hud->GetOpenLoot();
	ASSERT_NE(Window, nullptr);
	EXPECT_TRUE(Window->IsAnswerForThisBody(Deer.Open));

	// The loot key's toggle, another panel and Escape close it.
	EXPECT_EQ(Hud->TogglePanel(EPanel::Loot, false), EOutcome::CloseOpen);
	EXPECT_FALSE(Window->IsInViewport());
	EXPECT_EQ(Listener->GetOpenLoot(), nullptr);
	ASSERT_EQ(Hud->ShowLootAnswer(Wolf.Open), EOutcome::OpenRequested);
	Window = Hud->GetOpenLoot();
	EXPECT_EQ(Hud->TogglePanel(EPanel::Settings, false), EOutcome::CloseOpenThenOpenRequested);
	EXPECT_FALSE(Window->IsInViewport());
	Reset(Game, Hud);
	ASSERT_EQ(Hud->ShowLootAnswer(Wolf.Open), EOutcome::OpenRequested);
	Window = Hud->GetOpenLoot();
	Listener->HandlePanelKey(Game.Controller, EPanel::Pause);
	EXPECT_FALSE(Window->IsInViewport());
	EXPECT_EQ(Hud->GetOpenPanel(), EPanel::None);

	// The counter: named through the display, the listener's answers reach it,
	// and the bag key replaces it.
	EXPECT_EQ(Hud->OpenVendor(FName(TEXT("vend_dezazar_harbour"))), EOutcome::OpenRequested);
	UVandrelVendorWidget* Counter = Hud->GetOpenVendor();
	ASSERT_NE(Counter, nullptr);
	EXPECT_EQ(Hud->GetOpenPanel(), EPanel::Vendor);
	EXPECT_EQ(Listener->GetOpenCounter(), Counter);
	EXPECT_EQ(Counter->GetViewportZOrder(), 900);
	Listener->HandlePanelKey(Game.Controller, EPanel::Bag);
	EXPECT_FALSE(Counter->IsInViewport());
	EXPECT_EQ(Hud->GetOpenPanel(), EPanel::Bag);
	EXPECT_EQ(Listener->GetOpenCounter(), nullptr);
}

TEST(VandrelHudPanels, EscapeInTheDisplaysOwnWindowsClosesThePaneWithThemAndTheirDisplayClosesThem)
{
	FVandrelHudTestGame Game;
	UVandrelHudWidget* Hud = Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	Game.Controller->EnterCursorMode();
	Game.Frame(2);

	// The bag and the pause panel hold the keyboard once open: Escape reaches
	// them, not the controller, and they hand it to the display.
	for (const EPanel Panel : {EPanel::Bag, EPanel::Pause})
	{
		Hud->HandleCharacterClicked();
		ASSERT_TRUE(Hud->IsCharacterPaneOpen()) << Word(Panel);
		ASSERT_EQ(Hud->TogglePanel(Panel, false), EOutcome::OpenRequested) << Word(Panel);
		UUserWidget* Window = Hud->GetOpenPanelWidget();
		ASSERT_NE(Window, nullptr);
		Game.Frame();
		ASSERT_TRUE(Window->HasKeyboardFocus() || Window->HasFocusedDescendants()) << Word(Panel);
		Game.Press(EKeys::Escape);
		EXPECT_FALSE(Window->IsInViewport()) << Word(Panel);
		EXPECT_FALSE(Hud->IsCharacterPaneOpen()) << Word(Panel);
		EXPECT_EQ(Hud->GetOpenPanel(), EPanel::None) << Word(Panel);
		EXPECT_EQ(Game.CountUILines(Decision(Hud, EPanel::Pause, true, Panel, EOutcome::CloseOpen)), 1)
		    << Word(Panel);
		Game.Controller->EnterCursorMode();
		Game.Frame();
	}

	// The crafting key's request goes through the display's toggle: over the
	// bag it closes the bag and opens crafting, and again closes crafting.
	UVandrelCraftingPresenter* Presenter = Game.GameInstance->GetSubsystem<UVandrelCraftingPresenter>();
	ASSERT_NE(Presenter, nullptr);
	ASSERT_EQ(Hud->TogglePanel(EPanel::Bag, false), EOutcome::OpenRequested);
	UUserWidget* Under = Hud->GetOpenPanelWidget();
	EXPECT_TRUE(Presenter->RequestPanel(Game.Controller));
	EXPECT_FALSE(Under->IsInViewport());
	EXPECT_EQ(Hud->GetOpenPanel(), EPanel::Crafting);
	EXPECT_EQ(Game.CountUILines(
	              Decision(Hud, EPanel::Crafting, false, EPanel::Bag, EOutcome::CloseOpenThenOpenRequested)),
	          1);
	EXPECT_FALSE(Presenter->RequestPanel(Game.Controller));
	EXPECT_EQ(Hud->GetOpenPanel(), EPanel::None);
	Game.Controller->EnterCursorMode();
	Game.Frame();

	// A bag opened on its own (no display's panel) still closes itself.
	UVandrelBagWidget* Own =
	    UVandrelBagWidget::OpenBag(Game.Controller, false, EVandrelBagPreviewState::Unread);
	ASSERT_NE(Own, nullptr);
	Hud->HandleCharacterClicked();
	Game.Frame();
	Own->SetKeyboardFocus();
	Game.Press(EKeys::Escape);
	EXPECT_FALSE(Own->IsInViewport());
	EXPECT_TRUE(Hud->IsCharacterPaneOpen());

	// The display closing takes the windows it opened with it.
	ASSERT_EQ(Hud->TogglePanel(EPanel::Bag, false), EOutcome::OpenRequested);
	UUserWidget* Bag = Hud->GetOpenPanelWidget();
	UVandrelCharacterWidget* Pane = Hud->GetCharacterPane();
	ASSERT_NE(Pane, nullptr);
	UVandrelTalkWidget* Talk = UVandrelTalkWidget::OpenTalk(Game.Controller, Hud, FVandrelTalkPreviewFlags());
	ASSERT_NE(Talk, nullptr);
	Hud->SetTalkFrame(Talk);
	Hud->CloseHud();
	EXPECT_FALSE(Bag->IsInViewport());
	EXPECT_FALSE(Pane->IsInViewport());
	EXPECT_FALSE(Talk->IsInViewport());
}
