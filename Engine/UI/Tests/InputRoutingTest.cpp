/*
 * Feeds key, character and pointer events into the fixture's application and checks who took them.
 * The widget's side is read from the lists and counters that the test menu fills in its handlers,
 * the game's side from the player controller's key state. The helpers put the menu on screen, find
 * a widget's centre and send one half of a key stroke. A frame has to run before positions are
 * read, since they come from the last layout, and the tests also run one between a press and the
 * check that the game saw it.
 */
#include "UITestFixture.h"
#include "UITestTypes.h"

#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Blueprint/WidgetTree.h"
#include "Components/CanvasPanel.h"
#include "Components/CanvasPanelSlot.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

namespace
{
// Returns null when the widget can't be made, so the callers assert on the result before using it.
// The failure is recorded here with EXPECT because gtest's ASSERT macros return from the function
// without a value and so don't compile in one that returns a pointer.
UTestMenuWidget* ShowControls(FUITestGame& Game)
{
	UClass* Class = StaticLoadClass(UUserWidget::StaticClass(), nullptr,
	                                TEXT("/Game/UI/WBP_TestControls.WBP_TestControls_C"));
	UTestMenuWidget* Controls = CreateWidget<UTestMenuWidget>(Game.PC, Class);
	EXPECT_NE(Controls, nullptr);
	if (Controls != nullptr)
	{
		Controls->AddToViewport(100);
		// This frame lays the menu out. Without it CentreOf would read geometry that no layout had
		// filled in yet, and the clicks would miss their widgets.
		Game.Frame();
	}
	return Controls;
}

// Works in absolute coordinates, the same space the pointer events use. A widget at (100, 50) with
// size (400, 300) gives (300, 200). The widget must have been laid out, and the result is a copy
// that doesn't follow later moves.
FVector2D CentreOf(const UWidget* Widget)
{
	const FGeometry& Geometry = Widget->GetCachedGeometry();
	return Geometry.GetAbsolutePosition() + Geometry.GetAbsoluteSize() * 0.5;
}

// Sends the key down event alone. Text needs a character event as well, which the typing test
// sends itself, and a matching Release has to follow or the key would still be held in the next
// step.
void Press(FUITestGame& Game, const FKey& Key, uint32 Character = 0)
{
	Game.App().ProcessKeyDownEvent(Game.App().MakeKeyEvent(Key, false, Character));
}

void Release(FUITestGame& Game, const FKey& Key)
{
	Game.App().ProcessKeyUpEvent(Game.App().MakeKeyEvent(Key));
}
} // namespace

TEST(InputRouting, KeysReachTheFocusedWidgetAfterThePreviewAndFallThroughToTheGame)
{
	FUITestGame Game;
	UTestMenuWidget* Menu = ShowControls(Game);
	ASSERT_NE(Menu, nullptr);
	Menu->SetIsFocusable(true);
	Menu->SetKeyboardFocus();
	EXPECT_TRUE(Menu->HasKeyboardFocus());

	// Taken by the widget: the game does not see it.
	Menu->bHandleKeys = true;
	// The game's key state is read after a frame, so that input passed on to the controller would
	// have had its chance to be processed. Comparing the whole list also catches a key that is
	// delivered twice.
	Press(Game, EKeys::I);
	Game.Frame();
	EXPECT_EQ(Menu->Keys, (std::vector<std::string>{"I"}));
	EXPECT_FALSE(Game.PC->IsInputKeyDown(EKeys::I));
	Release(Game, EKeys::I);

	// Left unhandled: it goes on to the game's input.
	Menu->bHandleKeys = false;
	Press(Game, EKeys::W);
	Game.Frame();
	// The list still holds "I" from the first press, so the newest entry is the one to look at.
	EXPECT_EQ(Menu->Keys.back(), "W");
	EXPECT_TRUE(Game.PC->IsInputKeyDown(EKeys::W));
	Release(Game, EKeys::W);
	Game.Frame();
	EXPECT_FALSE(Game.PC->IsInputKeyDown(EKeys::W));

	// The preview runs from the top down, before the focused text box hears it.
	Game.Click(CentreOf(Menu->NameField));
	// The click moves the focus from the menu to its child. The menu is now on the focus path
	// without being the focused widget, which is the situation where a preview handler differs
	// from an ordinary one.
	EXPECT_TRUE(Menu->NameField->HasKeyboardFocus());
	EXPECT_TRUE(Menu->HasFocusedDescendants());
	Menu->bPreviewEscape = true;
	// Emptied so that the comparison below covers Escape alone: one preview entry, and no second
	// entry for the ordinary key event, because the preview consumed it.
	Menu->Keys.clear();
	Press(Game, EKeys::Escape);
	EXPECT_EQ(Menu->Keys, (std::vector<std::string>{"preview Escape"}));
	EXPECT_TRUE(Menu->Commits.empty()) << "the text box never saw Escape";
	EXPECT_TRUE(Menu->NameField->HasKeyboardFocus());
	Release(Game, EKeys::Escape);
	Menu->RemoveFromParent();
}

TEST(InputRouting, TypingGoesIntoTheTextBoxAndNotToTheGameAndEnterCommits)
{
	FUITestGame Game;
	UTestMenuWidget* Menu = ShowControls(Game);
	ASSERT_NE(Menu, nullptr);
	Game.Click(CentreOf(Menu->NameField));
	ASSERT_TRUE(Menu->NameField->HasKeyboardFocus());
	// The key and the character are separate: EKeys::A comes first with 'A' and later with 'a'.
	// The text expected below has both cases, so it has to come from the characters and not from
	// the key names.
	for (const auto& [Key, Character] :
	     {std::pair{EKeys::A, 'A'}, std::pair{EKeys::R, 'r'}, std::pair{EKeys::I, 'i'},
	      std::pair{EKeys::A, 'a'}, std::pair{EKeys::X, 'x'}})
	{
		Press(Game, Key, static_cast<uint32>(Character));
		// Follows the key down as it would from a keyboard. The key down goes through routing,
		// while this event carries the letter that the box inserts.
		Game.App().ProcessKeyCharEvent(
		    FCharacterEvent(static_cast<TCHAR>(Character), Game.App().GetModifierKeys(), 0, false));
		Game.Frame();
		EXPECT_FALSE(Game.PC->IsInputKeyDown(Key)) << "a typed key is the text's";
		Release(Game, Key);
	}
	Game.Tap(EKeys::BackSpace);
	EXPECT_EQ(Menu->NameField->GetText().ToString(), TEXT("Aria"));
	// Five typed letters and one backspace make six change events. The backspace turns "Ariax"
	// into "Aria", so that text appears twice.
	EXPECT_EQ(Menu->Changes, (std::vector<std::string>{"A", "Ar", "Ari", "Aria", "Ariax", "Aria"}));
	Game.Tap(EKeys::Enter);
	// The part after the slash tells how the commit came about: 1 here after Enter, 2 below when a
	// click elsewhere takes the focus.
	EXPECT_EQ(Menu->Commits, (std::vector<std::string>{"Aria/1"}));
	EXPECT_FALSE(Menu->NameField->HasKeyboardFocus()) << "a commit gives the keyboard back to the game";
	EXPECT_EQ(Game.App().GetKeyboardFocusedWidget(),
	          StaticCastSharedRef<SWidget>(Game.ViewportWidget()).ToSharedPtr());
	// SetText raises nothing; moving the focus away commits once.
	Menu->NameField->SetText(FText::FromString(TEXT("Brann")));
	// The box lost the focus with Enter, so it has to be focused again before the next click can
	// take the focus away. The point (1500, 900) lies off the menu's controls.
	Game.Click(CentreOf(Menu->NameField));
	Game.Click(FVector2D(1500, 900));
	// Still the six from typing: neither SetText nor the two clicks added a change.
	EXPECT_EQ(Menu->Changes.size(), 6u);
	EXPECT_EQ(Menu->Commits.back(), "Brann/2");
	Menu->RemoveFromParent();
}

TEST(InputRouting, ClicksAndHoversReachTheButtonsHandlersBoundByName)
{
	FUITestGame Game;
	UTestMenuWidget* Menu = ShowControls(Game);
	ASSERT_NE(Menu, nullptr);
	const FVector2D Button = CentreOf(Menu->PlayButton);
	// Moving the pointer first produces the hover on its own, so that the hover count can be
	// checked before a press is involved.
	Game.MoveMouse(Button);
	EXPECT_TRUE(Menu->PlayButton->IsHovered());
	EXPECT_EQ(Menu->Hovers, 1);
	Game.App().ProcessMouseButtonDownEvent(Game.App().MakePointerEvent(Button, EKeys::LeftMouseButton));
	EXPECT_TRUE(Menu->PlayButton->IsPressed());
	// The capture ties the pointer to the button until the release. That is how the button gets to
	// see a release that happens elsewhere, as in the next step.
	EXPECT_TRUE(Menu->PlayButton->GetCachedWidget()->HasMouseCapture());
	EXPECT_FALSE(Game.PC->IsInputKeyDown(EKeys::LeftMouseButton)) << "the button took the press";
	Game.App().ProcessMouseButtonUpEvent(Game.App().MakePointerEvent(Button, EKeys::LeftMouseButton));
	EXPECT_FALSE(Menu->PlayButton->IsPressed());
	EXPECT_EQ(Menu->Clicks, 1);

	// Pressed on the button, released away from it: no click.
	Game.App().ProcessMouseButtonDownEvent(Game.App().MakePointerEvent(Button, EKeys::LeftMouseButton));
	// The pointer leaves the button while it is still held, so the release at (900, 900) ends the
	// press without a click. The count stays at the 1 from the first press.
	Game.MoveMouse(FVector2D(900, 900));
	Game.App().ProcessMouseButtonUpEvent(
	    Game.App().MakePointerEvent(FVector2D(900, 900), EKeys::LeftMouseButton));
	EXPECT_EQ(Menu->Clicks, 1);
	EXPECT_FALSE(Menu->PlayButton->IsHovered());

	// A press on the world goes to the game.
	Game.App().ProcessMouseButtonDownEvent(
	    Game.App().MakePointerEvent(FVector2D(1500, 900), EKeys::LeftMouseButton));
	Game.Frame();
	EXPECT_TRUE(Game.PC->IsInputKeyDown(EKeys::LeftMouseButton));
	Game.App().ProcessMouseButtonUpEvent(
	    Game.App().MakePointerEvent(FVector2D(1500, 900), EKeys::LeftMouseButton));

	// A disabled button clicks nothing.
	Menu->PlayButton->SetIsEnabled(false);
	// The same point as before, so the button's disabled state is the one thing that differs from
	// the click that counted.
	Game.Click(Button);
	EXPECT_EQ(Menu->Clicks, 1);
	Menu->RemoveFromParent();
}

TEST(InputRouting, AnImageTakesThePressesItsBoundHandlerAnswersAndLetsTheOthersThrough)
{
	// At this size one layout unit is one pixel, so the slot positions below can be used directly
	// as pointer positions.
	FUITestGame Game(FIntPoint(1920, 1080));
	UTestMenuWidget* Screen = CreateWidget<UTestMenuWidget>(Game.PC, UTestMenuWidget::StaticClass());
	ASSERT_NE(Screen, nullptr);
	UWidgetTree* Tree = Screen->WidgetTree;
	UCanvasPanel* Canvas =
	    Tree->ConstructWidget<UCanvasPanel>(UCanvasPanel::StaticClass(), FName(TEXT("Canvas")));
	Tree->RootWidget = Canvas;
	// Self hit test invisible keeps a widget out of hit testing but leaves its children in it.
	// With the canvas or the screen hit testable, a press beside the disc could stop there and not
	// reach the game.
	Canvas->SetVisibility(ESlateVisibility::SelfHitTestInvisible);
	Screen->SetVisibility(ESlateVisibility::SelfHitTestInvisible);
	// Makes images of 200 x 200: Disc spans 100 to 300 on both axes with its centre at (200, 200),
	// and Plain spans 600 to 800 across with its centre at (700, 200).
	const auto Place = [&](const TCHAR* Name, FVector2D Position)
	{
		UImage* Image = Tree->ConstructWidget<UImage>(UImage::StaticClass(), FName(Name));
		UCanvasPanelSlot* Slot = Canvas->AddChildToCanvas(Image);
		Slot->SetPosition(Position);
		Slot->SetSize(FVector2D(200, 200));
		return Image;
	};
	UImage* Disc = Place(TEXT("Disc"), FVector2D(100, 100));
	Place(TEXT("Plain"), FVector2D(600, 100));
	// The handler is looked up by name, so a renamed or missing function shows up only when the
	// test runs. The assertion stops there instead of letting the later cases fail in a confusing
	// way.
	ASSERT_TRUE(Disc->OnMouseButtonDownEvent.BindUFunction(Screen, FName(TEXT("HandleImagePressed"))));
	Screen->AddToViewport();
	Game.Frame();

	// Whether the game's input saw the press (a press the interface takes
	// never reaches it).
	const auto PressAt = [&](FVector2D At, const FKey& Button)
	{
		Game.MoveMouse(At);
		Game.App().ProcessMouseButtonDownEvent(Game.App().MakePointerEvent(At, Button));
		Game.Frame();
		// Read between the down and the up event, because after the release the key is up whoever
		// took the press.
		const bool bGameSaw = Game.PC->IsInputKeyDown(Button);
		Game.App().ProcessMouseButtonUpEvent(Game.App().MakePointerEvent(At, Button));
		Game.Frame();
		return bGameSaw;
	};
	struct FCase
	{
		FVector2D At;
		FKey Button;
		bool bGameSaw;
		std::vector<std::string> Presses; // what the handler heard so far
	};
	// The rows run in order on one screen, so the expected lists accumulate. The right button
	// shows that hearing a press and taking it are different: the handler records it, yet the game
	// sees it too. The third row leaves the list as it was.
	const FCase Cases[] = {
	    {{200, 200}, EKeys::LeftMouseButton, false, {"LeftMouseButton"}},
	    {{200, 200}, EKeys::RightMouseButton, true, {"LeftMouseButton", "RightMouseButton"}},
	    // An image without a handler is no target: the press is the game's.
	    {{700, 200}, EKeys::LeftMouseButton, true, {"LeftMouseButton", "RightMouseButton"}},
	};
	for (const FCase& Case : Cases)
	{
		const std::string Name = Case.Button.ToString().ToUtf8() + " at " + std::to_string(Case.At.X);
		EXPECT_EQ(PressAt(Case.At, Case.Button), Case.bGameSaw) << Name;
		EXPECT_EQ(Screen->ImagePresses, Case.Presses) << Name;
	}

	// Unbound, the disc is as the plain image.
	Disc->OnMouseButtonDownEvent.Unbind();
	// The same press that the first case kept from the game now reaches it, and the handler's list
	// stays at two entries.
	EXPECT_TRUE(PressAt(FVector2D(200, 200), EKeys::LeftMouseButton));
	EXPECT_EQ(Screen->ImagePresses.size(), 2u);
	Screen->RemoveFromParent();
}

TEST(InputRouting, ADragOnASliderHoldsTheMouseAndACheckBoxToggles)
{
	FUITestGame Game;
	UTestMenuWidget* Menu = ShowControls(Game);
	ASSERT_NE(Menu, nullptr);
	const FGeometry& Slider = Menu->Volume->GetCachedGeometry();
	// The thumb's centre runs from 4 to 404 units along the 408-unit slider.
	const auto At = [&](double Fraction)
	{ return Slider.LocalToAbsolute(FVector2D(4.0 + 400.0 * Fraction, 10.0)); };
	// At(0.25) is 4 + 400 * 0.25 = 104 units along the slider, which reads back as (104 - 4) / 400
	// = 0.25. The press alone sets the value, before any movement.
	Game.App().ProcessMouseButtonDownEvent(Game.App().MakePointerEvent(At(0.25), EKeys::LeftMouseButton));
	EXPECT_NEAR(Menu->Volume->GetValue(), 0.25f, 1e-6);
	// Held: the slider follows the pointer even off its own box.
	Game.MoveMouse(At(0.75) + FVector2D(0, 200));
	EXPECT_NEAR(Menu->Volume->GetValue(), 0.75f, 1e-6);
	// Far past the end, at 804 units on a slider of 408, so the value is held at its upper limit
	// of 1.
	Game.MoveMouse(At(2.0));
	EXPECT_NEAR(Menu->Volume->GetValue(), 1.0f, 1e-6);
	Game.App().ProcessMouseButtonUpEvent(Game.App().MakePointerEvent(At(2.0), EKeys::LeftMouseButton));
	EXPECT_FALSE(Game.App().HasUserMouseCapture());
	Game.MoveMouse(At(0.1));
	EXPECT_NEAR(Menu->Volume->GetValue(), 1.0f, 1e-6) << "released, it stays";
	// One value for the press and one for each of the two moves while held. The release and the
	// move after it add none.
	EXPECT_EQ(Menu->Values.size(), 3u);
	// SetValue raises nothing; steps round what the pointer sets.
	Menu->Volume->SetValue(0.5f);
	EXPECT_EQ(Menu->Values.size(), 3u);
	// 0.33 comes out as 0.35, the nearest multiple of 0.05. The values dragged to earlier, 0.25,
	// 0.75 and 1, are multiples already, so rounding leaves them alone.
	Game.Click(At(0.33));
	EXPECT_NEAR(Menu->Volume->GetValue(), 0.35f, 1e-5);

	Game.Click(CentreOf(Menu->Remember));
	Game.Click(CentreOf(Menu->Remember));
	EXPECT_EQ(Menu->Checks, (std::vector<bool>{true, false}));
	// Setting the state from code changes the box without raising the event, so the list keeps the
	// two entries made by the clicks.
	Menu->Remember->SetIsChecked(true);
	EXPECT_TRUE(Menu->Remember->IsChecked());
	EXPECT_EQ(Menu->Checks.size(), 2u);
	Menu->RemoveFromParent();
}

TEST(InputRouting, InputModesMoveTheFocusAndDecideWhatReachesTheGame)
{
	FUITestGame Game;
	UTestMenuWidget* Menu = ShowControls(Game);
	ASSERT_NE(Menu, nullptr);
	Menu->SetIsFocusable(true);
	// The menu records keys but lets them pass. Whether the game then sees them depends on the
	// input mode alone, which is what the three sections compare.
	Menu->bHandleKeys = false;
	Game.PC->bShowMouseCursor = true;

	// Interface only: the widget has the keys; nothing reaches the game; the cursor shows.
	Game.PC->SetInputMode(FInputModeUIOnly().SetWidgetToFocus(Menu));
	EXPECT_TRUE(Menu->HasKeyboardFocus());
	EXPECT_EQ(Game.Viewport->GetMouseCaptureMode(), EMouseCaptureMode::NoCapture);
	Press(Game, EKeys::W);
	Game.Frame();
	EXPECT_EQ(Menu->Keys.back(), "W");
	EXPECT_FALSE(Game.PC->IsInputKeyDown(EKeys::W));
	Release(Game, EKeys::W);
	Game.Click(FVector2D(1500, 900));
	EXPECT_TRUE(Game.App().IsCursorVisible());

	// Game and interface: the widget first, then the game; a press on the world holds the mouse while down.
	Game.PC->SetInputMode(FInputModeGameAndUI().SetWidgetToFocus(Menu));
	EXPECT_TRUE(Menu->HasKeyboardFocus());
	EXPECT_EQ(Game.Viewport->GetMouseCaptureMode(), EMouseCaptureMode::CaptureDuringMouseDown);
	Press(Game, EKeys::W);
	Game.Frame();
	EXPECT_TRUE(Game.PC->IsInputKeyDown(EKeys::W));
	Release(Game, EKeys::W);
	// The point is off the menu, so the press lands on the viewport. In this mode the viewport
	// holds the mouse from this press until the release below, and the cursor is hidden for just
	// as long.
	Game.App().ProcessMouseButtonDownEvent(
	    Game.App().MakePointerEvent(FVector2D(1500, 900), EKeys::RightMouseButton));
	EXPECT_TRUE(Game.ViewportWidget()->HasViewportMouseCapture());
	EXPECT_FALSE(Game.App().IsCursorVisible()) << "hidden while the world holds the mouse";
	// Held, the mouse's movement is the game's axis.
	Game.MoveMouse(FVector2D(1510, 895));
	Game.Frame();
	Game.App().ProcessMouseButtonUpEvent(
	    Game.App().MakePointerEvent(FVector2D(1510, 895), EKeys::RightMouseButton));
	EXPECT_FALSE(Game.ViewportWidget()->HasViewportMouseCapture());
	EXPECT_TRUE(Game.App().IsCursorVisible());

	// Game only: the keys go to the game, not to the widget; the viewport keeps the mouse.
	Menu->Keys.clear();
	// No widget is named for the focus here, and the menu loses the focus it was given in the
	// previous mode.
	Game.PC->SetInputMode(FInputModeGameOnly());
	EXPECT_FALSE(Menu->HasKeyboardFocus());
	EXPECT_EQ(Game.Viewport->GetMouseCaptureMode(), EMouseCaptureMode::CapturePermanently);
	Press(Game, EKeys::D);
	Game.Frame();
	EXPECT_TRUE(Menu->Keys.empty());
	EXPECT_TRUE(Game.PC->IsInputKeyDown(EKeys::D));
	Release(Game, EKeys::D);
	Menu->RemoveFromParent();
}
