// The loot window over the game's controller, player state and content
// bundle, its zone a loot host in the world that records each request: an
// open answer through the display opens the window unseen, then under the
// pointer; clicks, E and TAKE ALL send takes; answers redraw it and say the
// take; re-asking while rolls are drawn, walking away and the body going
// close it on the test's clock; the capture stages draw their stubs.

#include "Blueprint/WidgetLayoutLibrary.h"
#include "Blueprint/WidgetTree.h"
#include "Components/Button.h"
#include "Components/HorizontalBox.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Engine/LocalPlayer.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/GameModeBase.h"
#include "UObject/ClassBuilder.h"
#include "VandrelCharacter.h"
#include "VandrelContentClient.h"
#include "VandrelCreature.h"
#include "VandrelFrontEndTestSupport.h"
#include "VandrelHudTestGame.h"
#include "VandrelHudWidget.h"
#include "VandrelItemTooltipWidget.h"
#include "VandrelLootHandle.h"
#include "VandrelLootHost.h"
#include "VandrelLootWidget.h"
#include "VandrelPanelKeyListener.h"
#include "VandrelPlayerController.h"
#include "VandrelRefusalWords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A zone's loot host that only records: "open" or "take <roll>".
class AVandrelLootRecordingHost : public AGameModeBase, public IVandrelLootHost
{
	DECLARE_VANDREL_CLASS(AVandrelLootRecordingHost, AGameModeBase)

public:
	// Requester and Corpse are dropped, so a test can check which requests came and in what order,
	// but not who sent them or for which body.
	void RequestLoot(APlayerController* Requester, EVandrelLootAct Act, AVandrelCreature* Corpse,
	                 int64 RollId) override
	{
		(void)Requester;
		(void)Corpse;
		// An act other than Open is written as a take, so roll 11 gives "take 11"; an open leaves
		// its roll id out.
		Requests.push_back(Act == EVandrelLootAct::Open ? std::string("open")
		                                                : "take " + std::to_string(RollId));
	}
	// Nothing clears this list, so expectations are cumulative: after a click on roll 11 and E on
	// roll 12 it reads "take 11", "take 12".
	std::vector<std::string> Requests;
};

IMPLEMENT_VANDREL_CLASS(AVandrelLootRecordingHost, VandrelUITests)
{
	// C++ inheritance alone does not enter the interface in the class's own record; this line
	// does.
	Class.Implements<IVandrelLootHost>();
}

namespace
{
using EState = EVandrelLootRowState;

std::string Text(const FText& In)
{
	return In.ToString().ToUtf8();
}

FVandrelLootRow Row(int64 RollId, const char* Item, int32 Quantity, EState State)
{
	FVandrelLootRow Out;
	Out.RollId = RollId;
	// A null Item stands for a row whose item is not known yet; the Rolling rows in these tests
	// pass roll 0, no item and quantity 0.
	Out.ItemId = Item != nullptr ? FName(Item) : NAME_None;
	Out.Quantity = Quantity;
	Out.State = State;
	return Out;
}

// A game with a HUD-less world whose game mode is the recording host, a dead
// wolf 120 uu in front of the pawn and a reach of 300 uu.
struct FLootGame
{
	// With bReach false the content has no loot_corpse_reach_uu row; the walk-away test uses that
	// to show that distance then closes nothing.
	explicit FLootGame(bool bReach = true)
	    : Game({{"ErrorsFrameLines", "3"},
	            {"ErrorsFrameHoldSeconds", "5"},
	            {"ErrorsFrameFadeSeconds", "1"},
	            {"ErrorsFrameFadePower", "1"}},
	           bReach ? std::vector<std::pair<std::string, std::string>>{{"loot_corpse_reach_uu", "300"}}
	                  : std::vector<std::pair<std::string, std::string>>{})
	{
		// The host has to be the world's game mode before a window sends anything, since the tests
		// read the requests from this one object.
		Host = Game.World->SpawnActor<AVandrelLootRecordingHost>(AVandrelLootRecordingHost::StaticClass());
		Game.World->SetAuthGameMode(Host);
		// The body is placed from the pawn's own position, so a test that does not move the pawn
		// stays at 120 of the 300 uu reach.
		const FVector Here = Game.Pawn->GetActorLocation();
		FActorSpawnParameters Parameters;
		// Spawning must not depend on what already stands at that spot: a spawn refused for a
		// collision would return null, and Body is used right below.
		Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
		Body = Game.World->SpawnActor<AVandrelCreature>(Here + FVector(120.0, 0.0, 0.0),
		                                                FRotator::ZeroRotator, Parameters);
		Body->SetState(EVandrelCreatureState::Dead);
		Listener = UVandrelPanelKeyListener::Get(Game.Controller->GetLocalPlayer());
		// As the listener binds itself to a zone client's controller.
		Game.Controller->OnLootAnswered.AddUniqueDynamic(Listener,
		                                                 &UVandrelPanelKeyListener::HandleLootAnswered);
	}

	// Builds the part that answers share. RollId, ItemId, Quantity, Reason and Detail stay at
	// their defaults, so a test that answers a take or a refusal sets them itself. A new answer
	// needs a new Attempt, because a window does not read the same attempt twice.
	FVandrelLootAnswer Answer(int32 Attempt, EVandrelLootAct Act, std::vector<FVandrelLootRow> Rows) const
	{
		FVandrelLootAnswer Out;
		Out.Attempt = Attempt;
		Out.Act = Act;
		Out.Corpse = Body;
		Out.CreatureId = FName(TEXT("bog_wolf"));
		Out.SecondsLeft = 120;
		for (const FVandrelLootRow& One : Rows)
		{
			Out.Rows.Add(One);
		}
		return Out;
	}
	// Calls the controller's client function directly, in place of a zone that answers over the
	// network; the listener bound in the constructor hears it from there.
	void Say(const FVandrelLootAnswer& Answer) { Game.Controller->ClientLootAnswered(Answer); }
	void Point(const FVector2D& At)
	{
		// Both calls are needed: the first moves the cursor that later position queries read, the
		// second tells the widgets under it that the pointer came.
		Game.App().SetCursorPos(At);
		Game.App().ProcessMouseMoveEvent(Game.App().MakePointerEvent(At));
	}
	void Click(const FVector2D& At)
	{
		// A button counts a click when press and release both land on it, so both events carry the
		// same point. The cursor itself is not moved here; tests that need the hover call Point
		// first.
		Game.App().ProcessMouseButtonDownEvent(Game.App().MakePointerEvent(At, EKeys::LeftMouseButton));
		Game.App().ProcessMouseButtonUpEvent(Game.App().MakePointerEvent(At, EKeys::LeftMouseButton));
	}
	// Counts the lines that contain Start anywhere, not just at the beginning. Expectations can
	// therefore begin at ": loot window closed" and leave out the window's name before it. A line
	// with two hits still counts once.
	int32 Lines(const std::string& Start) const
	{
		int32 Count = 0;
		for (const std::string& Line : Game.UILines())
		{
			Count += Line.find(Start) != std::string::npos ? 1 : 0;
		}
		return Count;
	}

	// The three pointers below are borrowed from this game's world and local player, not owned.
	// Body may go before the test ends, as it does in the walk-away test.
	FVandrelHudTestGame Game;
	AVandrelLootRecordingHost* Host = nullptr;
	AVandrelCreature* Body = nullptr;
	UVandrelPanelKeyListener* Listener = nullptr;
};

// The drawn rows' words, a row's cells joined by "|".
std::vector<std::string> Drawn(UVandrelLootWidget* Window)
{
	std::vector<std::string> Out;
	for (UWidget* Holder : Window->GetRowHolders())
	{
		std::string Words;
		// A stack instead of recursion: children are pushed left to right and popped right to
		// left, so each text found is put in front of the words so far. The cells MH, Marsh hide,
		// x 3 are met as x 3, Marsh hide, MH and come out as "MH|Marsh hide|x 3". Visibility is
		// not looked at.
		std::vector<UWidget*> Open = {Holder};
		while (!Open.empty())
		{
			UWidget* Next = Open.back();
			Open.pop_back();
			if (UTextBlock* Block = Cast<UTextBlock>(Next))
			{
				Words = Text(Block->GetText()) + (Words.empty() ? "" : "|" + Words);
			}
			// Size boxes and buttons are panels too, so this one branch leads from the holder
			// through the button to the cells.
			if (UPanelWidget* Panel = Cast<UPanelWidget>(Next))
			{
				for (int32 Child = 0; Child < Panel->GetChildrenCount(); ++Child)
				{
					Open.push_back(Panel->GetChildAt(Child));
				}
			}
		}
		Out.push_back(Words);
	}
	return Out;
}

std::string Line(UVandrelLootWidget* Window, const TCHAR* Name)
{
	const UTextBlock* Block = Window->WidgetTree->FindWidget<UTextBlock>(FName(Name));
	// A block that does not exist reads "<collapsed>" as well, so this value alone does not prove
	// that the name is right.
	return Block != nullptr && Block->GetVisibility() != ESlateVisibility::Collapsed ? Text(Block->GetText())
	                                                                                 : "<collapsed>";
}

// The picture cell of a drawn row, in viewport pixels.
FSlateRect PictureOf(UVandrelLootWidget* Window, int32 Drawn)
{
	// Rests on the nesting of a drawn row: size box, button, horizontal box, with the picture as
	// the first cell. Drawn counts drawn rows, not the answer's rows, and must be below the number
	// of holders. The rectangle comes from the last layout, so a frame has to run after the window
	// moves.
	USizeBox* Holder = Cast<USizeBox>(Window->GetRowHolders()[Drawn]);
	UButton* Button = Cast<UButton>(Holder->GetContent());
	UHorizontalBox* Cells = Cast<UHorizontalBox>(Button->GetContent());
	return Cells->GetChildAt(0)->GetCachedGeometry().GetLayoutBoundingRect();
}

FVector2D Middle(const UWidget* Widget)
{
	// Cached geometry is that of the last laid-out frame, in the same absolute space as the
	// cursor. A widget at 100 that is 40 wide gives 120.
	const FGeometry& Geometry = Widget->GetCachedGeometry();
	return Geometry.GetAbsolutePosition() + Geometry.GetAbsoluteSize() * 0.5;
}
} // namespace

TEST(VandrelLootWindow, AnOpenAnswerThroughTheDisplayTakesRowsAndClosesOnEscape)
{
	FLootGame Loot;
	UVandrelHudWidget* Hud = Loot.Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	ASSERT_EQ(Loot.Listener->GetHud(), Hud);
	// The test starts from game-only input without a cursor, a state the open window changes, so
	// that the checks after Escape can tell whether it was given back.
	Loot.Game.Controller->ClearCursorModeFlag();
	Loot.Game.Controller->SetInputMode(FInputModeGameOnly());
	Loot.Game.Controller->bShowMouseCursor = false;
	// The pointer has to rest here before the answer comes, because the window is placed by where
	// the pointer is.
	const FVector2D Pointer(700.0, 500.0);
	Loot.Point(Pointer);

	Loot.Say(
	    Loot.Answer(1, EVandrelLootAct::Open,
	                {Row(11, "mat_marsh_hide", 3, EState::Ready), Row(12, "mat_reed_fibre", 2, EState::Ready),
	                 Row(13, "mat_bog_iron", 1, EState::Taken)}));
	UVandrelLootWidget* Window = Loot.Listener->GetOpenLoot();
	ASSERT_NE(Window, nullptr) << "the display opened a window for the answer";
	// The item card checked further down sits at 950, so it draws above its window.
	EXPECT_EQ(Window->GetViewportZOrder(), 900);
	// Revealed and placed are two steps: the window is already up so that it can be measured, but
	// its opacity stays 0 until it has a position.
	EXPECT_TRUE(Window->IsRevealed());
	EXPECT_FALSE(Window->IsPlaced());
	EXPECT_FLOAT_EQ(Window->GetRenderOpacity(), 0.0f);
	EXPECT_EQ(Line(Window, TEXT("LootTitle")), "Bog wolf Remains");
	// The answer held three rows; roll 13 came as Taken and is not drawn, so drawn index 1 is roll
	// 12.
	EXPECT_EQ(Drawn(Window), (std::vector<std::string>{"MH|Marsh hide|x 3", "Reed fibre|x 2"}));
	EXPECT_TRUE(Window->WidgetTree->FindWidget<UButton>(FName(TEXT("TakeAllButton")))->GetIsEnabled());

	// Placed two ticks after the reveal, the first row's picture under the pointer.
	Loot.Game.Frame();
	EXPECT_FALSE(Window->IsPlaced());
	Loot.Game.Frame();
	ASSERT_TRUE(Window->IsPlaced());
	EXPECT_FLOAT_EQ(Window->GetRenderOpacity(), 1.0f);
	EXPECT_EQ(Loot.Lines("first row's picture measured"), 1);
	// One more frame lays the window out at its new position; before it, the cached geometry would
	// still be the old one.
	Loot.Game.Frame();
	const FSlateRect Picture = PictureOf(Window, 0);
	// Left and right edge must enclose the pointer's X; the vertical position is not checked here.
	EXPECT_LE(Picture.Left, Pointer.X);
	EXPECT_GE(Picture.Right, Pointer.X);
	const FSlateRect Frame = Window->GetCachedGeometry().GetLayoutBoundingRect();
	// The margin is 16 units at scale 1, so at a viewport scale of 1.5 it would be 24 pixels. The
	// half pixel below allows for rounding.
	const float Margin = 16.0f * UWidgetLayoutLibrary::GetViewportScale(Window);
	EXPECT_GE(Frame.Left, Margin - 0.5);
	EXPECT_GE(Frame.Top, Margin - 0.5);

	// A click on the first row sends its take alone; the row reads Taking.
	Loot.Point(Middle(Window->GetRowHolders()[0]));
	Loot.Click(Middle(Window->GetRowHolders()[0]));
	// The pointer was over roll 11 while roll 12 was also Ready, so a single request shows that a
	// plain click does not take all.
	EXPECT_EQ(Loot.Host->Requests, (std::vector<std::string>{"take 11"}));
	EXPECT_EQ(Drawn(Window)[0], "MH|Marsh hide|x 3|Taking");
	Loot.Click(Middle(Window->GetRowHolders()[0]));
	EXPECT_EQ(Loot.Host->Requests.size(), 1u) << "a pending row is not taken twice";

	// The pointer resting on the row a quarter second opens its item card.
	Loot.Point(Middle(Window->GetRowHolders()[1]));
	// One frame is shorter than the rest time, so no card may exist yet; the quarter second
	// stepped below completes it.
	Loot.Game.Frame();
	EXPECT_EQ(Window->GetTooltip(), nullptr);
	Loot.Game.Driver.StepSeconds(0.25);
	ASSERT_NE(Window->GetTooltip(), nullptr);
	EXPECT_EQ(Window->GetTooltipRow(), 1);
	EXPECT_EQ(Window->GetTooltip()->GetViewportZOrder(), 950);

	// The take's answer says what came; the same attempt again is not read.
	FVandrelLootAnswer Taken = Loot.Answer(
	    2, EVandrelLootAct::Take,
	    {Row(11, "mat_marsh_hide", 3, EState::Taken), Row(12, "mat_reed_fibre", 2, EState::Ready)});
	// These three fields say what the take brought; the rows alone only say what is left to draw.
	Taken.RollId = 11;
	Taken.ItemId = FName(TEXT("mat_marsh_hide"));
	Taken.Quantity = 3;
	Loot.Say(Taken);
	EXPECT_EQ(Line(Window, TEXT("OutcomeText")), "Marsh hide x 3 is in your bag.");
	// The answer for roll 11 settles the pending take that the click had started.
	EXPECT_TRUE(Window->GetPendingRolls().IsEmpty());
	EXPECT_EQ(Drawn(Window).size(), 1u);
	FVandrelLootAnswer Again = Taken;
	// With roll 12 also Taken nothing would be left, and a window that read this copy would close.
	// Staying open with one row shows that the repeated attempt was passed over.
	Again.Rows[1].State = EState::Taken;
	Loot.Say(Again);
	EXPECT_FALSE(Window->IsClosing()) << "attempt 2 was read already";
	EXPECT_EQ(Drawn(Window).size(), 1u);

	// E takes the rest; Escape closes and gives the input back as found.
	Window->SetKeyboardFocus();
	Loot.Game.Press(EKeys::E);
	// Roll 11 is Taken by now, so E adds a request for roll 12 alone.
	EXPECT_EQ(Loot.Host->Requests, (std::vector<std::string>{"take 11", "take 12"}));
	// The cursor was switched off before opening, so this shows that the open window turned it on
	// and that Escape has something to undo.
	EXPECT_TRUE(Loot.Game.Controller->bShowMouseCursor);
	Loot.Game.Press(EKeys::Escape);
	EXPECT_FALSE(Window->IsInViewport());
	EXPECT_EQ(Loot.Listener->GetOpenLoot(), nullptr);
	EXPECT_FALSE(Loot.Game.Controller->bShowMouseCursor);
	EXPECT_FALSE(Loot.Game.Controller->GetInputMode().bUIInput);
	// The one unanswered take is roll 12: E sent it, and Escape closed the window before an answer
	// came.
	EXPECT_EQ(Loot.Lines(": loot window closed on bog_wolf, 1 take(s) unanswered"), 1);

	// With no window open a take answer is said on the band.
	FVandrelLootAnswer Late = Taken;
	// Late is a copy of the successful take, so its act stays Take and it carries no Reason;
	// attempt, item and quantity are what changes.
	Late.Attempt = 3;
	Late.ItemId = FName(TEXT("mat_reed_fibre"));
	Late.Quantity = 2;
	Loot.Say(Late);
	EXPECT_EQ(Text(Hud->HudStatusText->GetText()), "Reed fibre x 2 is in your bag.");
}

// At exit the controller's objects go newest first: the item card, made on
// a hover, before the window still open. The window forgets the card the
// moment it goes, and its own destruction at the test game's end (the exit's
// order) does not reach it.
TEST(VandrelLootWindow, AWindowOpenAtExitNeverReachesItsItemCardGoneFirst)
{
	FLootGame Loot;
	ASSERT_NE(Loot.Game.OpenHud(), nullptr);
	Loot.Say(Loot.Answer(
	    1, EVandrelLootAct::Open,
	    {Row(11, "mat_marsh_hide", 3, EState::Ready), Row(12, "mat_reed_fibre", 2, EState::Ready)}));
	UVandrelLootWidget* Window = Loot.Listener->GetOpenLoot();
	ASSERT_NE(Window, nullptr);
	// Placing takes two ticks after the reveal; the third frame lays the rows out where they end
	// up, so that Middle is right.
	Loot.Game.Frame(3);
	ASSERT_TRUE(Window->IsPlaced());
	Loot.Point(Middle(Window->GetRowHolders()[1]));
	Loot.Game.Frame();
	Loot.Game.Driver.StepSeconds(0.25);
	ASSERT_NE(Window->GetTooltip(), nullptr);
	// Destroys the card by hand while its window is still up, which is the order the test is
	// about.
	Window->GetTooltip()->ConditionalBeginDestroy();
	EXPECT_EQ(Window->GetTooltip(), nullptr);
	// The window must also tick and draw without the card. It is left open on purpose: the
	// teardown of Loot at the end of the scope is part of the check.
	Loot.Game.Frame(2);
	EXPECT_TRUE(Window->IsInViewport());
}

TEST(VandrelLootWindow, RollingRowsAreReaskedOnceASecondThenGivenUp)
{
	FLootGame Loot;
	// Opened directly and not through the display; the false marks it as a real window, where the
	// capture tests pass true.
	UVandrelLootWidget* Window = UVandrelLootWidget::OpenLoot(
	    Loot.Game.Controller, Loot.Answer(1, EVandrelLootAct::Open, {Row(0, nullptr, 0, EState::Rolling)}),
	    false, EVandrelLootPreviewState::Boss);
	ASSERT_NE(Window, nullptr);
	EXPECT_FALSE(Window->IsRevealed());
	EXPECT_TRUE(Window->GetRowHolders().IsEmpty());
	Loot.Game.Frame();
	// The first re-ask goes out on the first frame; the following ones wait a second each.
	EXPECT_EQ(Loot.Host->Requests, (std::vector<std::string>{"open"}));
	Loot.Game.Driver.StepSeconds(0.9);
	EXPECT_EQ(Loot.Host->Requests.size(), 1u);
	// About 29.4 seconds have passed since the first re-ask. Requests at 0, 1, 2 and so on up to
	// 29 make 30.
	Loot.Game.Driver.StepSeconds(28.5);
	EXPECT_EQ(Loot.Host->Requests.size(), 30u);
	EXPECT_EQ(Window->GetReaskCount(), 30);
	EXPECT_FALSE(Window->IsClosing());
	// This passes the 30 second mark, where request 31 would be due. The window gives up there, so
	// the count stays at 30.
	Loot.Game.Driver.StepSeconds(1.0);
	EXPECT_TRUE(Window->IsClosing());
	EXPECT_EQ(Loot.Host->Requests.size(), 30u);
	EXPECT_EQ(Loot.Lines(": the loot frame on bog_wolf closes itself: the re-ask gave up with nothing drawn"),
	          1);
	EXPECT_EQ(Loot.Lines("before it was ever shown"), 1);

	// An answer that turns a row Ready shows the frame instead.
	FLootGame Second;
	Window = UVandrelLootWidget::OpenLoot(
	    Second.Game.Controller,
	    Second.Answer(1, EVandrelLootAct::Open,
	                  {Row(0, nullptr, 0, EState::Rolling), Row(0, nullptr, 0, EState::Rolling)}),
	    false, EVandrelLootPreviewState::Boss);
	ASSERT_NE(Window, nullptr);
	// The re-asking is under way when the answer comes, and rows still rolling have not revealed
	// the window.
	Second.Game.Driver.StepSeconds(3.0);
	EXPECT_FALSE(Window->IsRevealed());
	Second.Say(
	    Second.Answer(5, EVandrelLootAct::Open,
	                  {Row(21, "mat_marsh_hide", 1, EState::Ready), Row(0, nullptr, 0, EState::Rolling)}));
	EXPECT_TRUE(Window->IsRevealed());
	// The second row is still Rolling and gets no holder; one Ready row is enough to show the
	// frame.
	EXPECT_EQ(Window->GetRowHolders().Num(), 1);
}

TEST(VandrelLootWindow, WalkingAwayAndTheBodyGoingCloseTheFrame)
{
	// The reach is inclusive: at 300.0 the window stays, at 300.5 it closes. In the third case the
	// pawn stands 10 uu away, so distance cannot be the cause and the other sentence must appear,
	// in the errors frame and not on the band.
	const struct
	{
		const char* Name;
		double Distance; // where the pawn stands from the body, on the ground
		bool bDestroy;
		bool bClosed;
		const char* Band;  // the announcement band
		const char* Error; // the errors frame's last line
	} Cases[] = {
	    {"at the reach", 300.0, false, false, "", ""},
	    {"half a unit past it", 300.5, false, true, "You walked away from the body.", ""},
	    {"the body gone", 10.0, true, true, "", "The body is gone."},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FLootGame Loot;
		UVandrelHudWidget* Hud = Loot.Game.OpenHud();
		UVandrelLootWidget* Window = UVandrelLootWidget::OpenLoot(
		    Loot.Game.Controller,
		    Loot.Answer(1, EVandrelLootAct::Open, {Row(31, "mat_marsh_hide", 1, EState::Ready)}), false,
		    EVandrelLootPreviewState::Boss);
		ASSERT_NE(Window, nullptr);
		Loot.Game.Frame(3);
		ASSERT_TRUE(Window->IsPlaced());
		// Read before the body may be destroyed below; the pawn is then set off along X with its
		// own height kept.
		const FVector Body = Loot.Body->GetActorLocation();
		Loot.Game.Pawn->SetActorLocation(
		    FVector(Body.X - Case.Distance, Body.Y, Loot.Game.Pawn->GetActorLocation().Z));
		if (Case.bDestroy)
		{
			Loot.Body->Destroy();
		}
		Loot.Game.Frame(2);
		EXPECT_EQ(Window->IsClosing(), Case.bClosed);
		EXPECT_EQ(Text(Hud->HudStatusText->GetText()), Case.Band);
		const TArray<FVandrelErrorLine>& Errors = Hud->GetErrorLines();
		// Last() needs at least one line, so an empty errors frame is read as an empty string.
		EXPECT_EQ(Errors.IsEmpty() ? std::string() : Errors.Last().Text.ToUtf8(), Case.Error);
	}

	// Without a reach row nothing closes on distance.
	FLootGame Far(false);
	UVandrelLootWidget* Window = UVandrelLootWidget::OpenLoot(
	    Far.Game.Controller,
	    Far.Answer(1, EVandrelLootAct::Open, {Row(31, "mat_marsh_hide", 1, EState::Ready)}), false,
	    EVandrelLootPreviewState::Boss);
	ASSERT_NE(Window, nullptr);
	// 5000 uu is more than sixteen times the reach that the other games carry.
	Far.Game.Pawn->SetActorLocation(Far.Body->GetActorLocation() + FVector(5000.0, 0.0, 0.0));
	Far.Game.Frame(3);
	EXPECT_FALSE(Window->IsClosing());
}

TEST(VandrelLootWindow, AShiftTakeEverythingTakesUnseenUntilARefusal)
{
	FLootGame Loot;
	Loot.Game.OpenHud();
	int32 Asked = 0;
	// The consumer is set for the whole process and holds references to locals of this test, so
	// the last line has to clear it before Asked and Loot go out of scope.
	VandrelLootClick::SetConsumer(
	    [&](APlayerController*, AVandrelCreature* Corpse)
	    {
		    ++Asked;
		    return Corpse == Loot.Body;
	    });
	Loot.Say(Loot.Answer(
	    1, EVandrelLootAct::Open,
	    {Row(41, "mat_marsh_hide", 3, EState::Ready), Row(42, "mat_reed_fibre", 2, EState::Ready)}));
	UVandrelLootWidget* Window = Loot.Listener->GetOpenLoot();
	ASSERT_NE(Window, nullptr);
	EXPECT_EQ(Asked, 1);
	EXPECT_TRUE(Window->TakesEverything());
	EXPECT_FALSE(Window->IsRevealed());
	// Both takes leave as soon as the answer arrives, in row order, while the window stays
	// unrevealed.
	EXPECT_EQ(Loot.Host->Requests, (std::vector<std::string>{"take 41", "take 42"}));
	EXPECT_EQ(Loot.Lines("Shift: taking everything unseen"), 1);

	FVandrelLootAnswer First = Loot.Answer(
	    2, EVandrelLootAct::Take,
	    {Row(41, "mat_marsh_hide", 3, EState::Taken), Row(42, "mat_reed_fibre", 2, EState::Taking)});
	First.RollId = 41;
	First.ItemId = FName(TEXT("mat_marsh_hide"));
	First.Quantity = 3;
	Loot.Say(First);
	// Roll 42 is still Taking, so an unseen window has to wait for its answer before it may close.
	EXPECT_FALSE(Window->IsClosing());
	EXPECT_FALSE(Window->IsRevealed());
	FVandrelLootAnswer Second = First;
	Second.Attempt = 3;
	Second.RollId = 42;
	Second.ItemId = FName(TEXT("mat_reed_fibre"));
	Second.Quantity = 2;
	Second.Rows[1].State = EState::Taken;
	Loot.Say(Second);
	EXPECT_TRUE(Window->IsClosing());
	EXPECT_EQ(Loot.Lines(": the loot frame on bog_wolf closes itself: everything is taken"), 1);
	EXPECT_EQ(Loot.Lines("no HUD to say it in"), 0);

	// A bag_full refusal on one of them shows the frame with what is left.
	Loot.Say(Loot.Answer(
	    4, EVandrelLootAct::Open,
	    {Row(51, "mat_marsh_hide", 3, EState::Ready), Row(52, "mat_reed_fibre", 2, EState::Ready)}));
	// A new window: the first closed itself. The consumer says yes again, so this one also starts
	// by taking everything unseen.
	Window = Loot.Listener->GetOpenLoot();
	ASSERT_NE(Window, nullptr);
	FVandrelLootAnswer Full = Loot.Answer(
	    5, EVandrelLootAct::Take,
	    {Row(51, "mat_marsh_hide", 3, EState::Taken), Row(52, "mat_reed_fibre", 2, EState::Ready)});
	// The refusal names roll 52, whose row is back to Ready, while roll 51 was taken. The window
	// stops taking everything and draws the one row left.
	Full.RollId = 52;
	Full.Reason = FName(TEXT("bag_full"));
	Loot.Say(Full);
	EXPECT_FALSE(Window->TakesEverything());
	EXPECT_TRUE(Window->IsRevealed());
	EXPECT_EQ(Drawn(Window), (std::vector<std::string>{"Reed fibre|x 2"}));
	VandrelLootClick::SetConsumer(nullptr);
}

TEST(VandrelLootWindow, BodyEndingRefusalsCloseAndOthersStay)
{
	const struct
	{
		const char* Reason;
		bool bCloses;
	} Cases[] = {{"expired", true},   {"forfeited", true}, {"no_such_corpse", true},
	             {"bag_full", false}, {"taking", false},   {"no_loot_host", false}};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Reason);
		FLootGame Loot;
		UVandrelLootWidget* Window = UVandrelLootWidget::OpenLoot(
		    Loot.Game.Controller,
		    Loot.Answer(1, EVandrelLootAct::Open, {Row(61, "mat_marsh_hide", 1, EState::Ready)}), false,
		    EVandrelLootPreviewState::Boss);
		ASSERT_NE(Window, nullptr);
		// No rows come with this refusal, which must not be read as an empty body.
		FVandrelLootAnswer Refused = Loot.Answer(2, EVandrelLootAct::Take, {});
		Refused.RollId = 61;
		Refused.Reason = FName(Case.Reason);
		// The expected line below is built with an empty detail, so these words must make no
		// difference to what the window shows.
		Refused.Detail = TEXT("a detail the zone wrote");
		Loot.Say(Refused);
		EXPECT_EQ(Window->IsClosing(), Case.bCloses);
		if (!Case.bCloses)
		{
			EXPECT_EQ(Line(Window, TEXT("RefusalText")),
			          Text(VandrelRefusalWords::Loot(FName(Case.Reason), FString()).Text))
			    << "no display: the window's own line";
			EXPECT_EQ(Window->GetRowHolders().Num(), 1) << "a refusal without rows keeps them";
		}
		// Another body's answer is never this window's.
		FVandrelLootAnswer Other = Refused;
		// Apart from the missing corpse this answer would fit: a new attempt, and a reason that
		// closes windows. So the body is what decides.
		Other.Attempt = 3;
		Other.Corpse = nullptr;
		Other.Reason = FName(TEXT("expired"));
		EXPECT_FALSE(Window->IsAnswerForThisBody(Other));
	}
}

TEST(VandrelLootWindow, TheCaptureStagesDrawTheirStubs)
{
	// Rows counts the stub's rows and Drawn those with a holder: Boss has 4 and 3, since rows that
	// are Taken or still Rolling are not drawn. Why is null where the window stays open. An
	// unknown stage such as "dancing" logs an error and leaves Wolf with its two rows.
	const struct
	{
		EVandrelLootPreviewState Stage;
		const TCHAR* Switch;
		int32 Rows;
		int32 Drawn;
		bool bClosed;
		const char* Why;
		const char* Refusal;
	} Cases[] = {
	    {EVandrelLootPreviewState::Deer, TEXT(""), 1, 1, false, nullptr, "<collapsed>"},
	    {EVandrelLootPreviewState::Boss, TEXT(""), 4, 3, false, nullptr, "<collapsed>"},
	    {EVandrelLootPreviewState::Taken, TEXT(""), 2, 0, true, "everything is taken", "<collapsed>"},
	    {EVandrelLootPreviewState::Nothing, TEXT(""), 0, 0, true, "nothing on the body for this character",
	     "<collapsed>"},
	    {EVandrelLootPreviewState::BagFull, TEXT(""), 2, 2, false, nullptr, "Inventory is full."},
	    {EVandrelLootPreviewState::Taking, TEXT(""), 2, 2, false, nullptr, "<collapsed>"},
	    {EVandrelLootPreviewState::Wolf, TEXT("-VandrelLootStage=rolling"), 2, 1, false, nullptr,
	     "<collapsed>"},
	    {EVandrelLootPreviewState::Wolf, TEXT("-VandrelLootStage=dancing"), 2, 2, false, nullptr,
	     "<collapsed>"},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(static_cast<int>(Case.Stage));
		// The switch must be on the command line before the window opens. The variable hides the
		// helper of the same name, hence ::Line further down.
		VandrelFrontEndTest::FCommandLineScope Line(Case.Switch);
		FVandrelHudTestGame Game;
		UVandrelLootWidget* Window =
		    UVandrelLootWidget::OpenLoot(Game.Controller, FVandrelLootAnswer(), true, Case.Stage);
		ASSERT_NE(Window, nullptr);
		EXPECT_EQ(Window->GetRows().Num(), Case.Rows);
		EXPECT_EQ(Window->GetRowHolders().Num(), Case.Drawn);
		EXPECT_EQ(Window->IsClosing(), Case.bClosed);
		if (Case.Why != nullptr)
		{
			EXPECT_EQ(Game.CountUILines("Log: " + Str(Window->GetName()) + ": the loot frame on " +
			                            Str(Window->GetCreatureId().ToString()) +
			                            " closes itself: " + Case.Why),
			          1);
		}
		if (!Case.bClosed)
		{
			EXPECT_EQ(::Line(Window, TEXT("RefusalText")), Case.Refusal);
		}
		const bool bUnknown = FString(Case.Switch).Contains(TEXT("dancing"));
		EXPECT_EQ(
		    Game.CountUILines("Error: -VandrelLootStage=dancing names no stage. Try rolling or walkaway."),
		    bUnknown ? 1 : 0);
		if (Case.Stage == EVandrelLootPreviewState::Taking)
		{
			// Compares the last six characters, the length of "Taking", so the row's other words
			// do not matter; the row must have at least six.
			EXPECT_EQ(Drawn(Window)[0].substr(Drawn(Window)[0].size() - 6), "Taking");
			EXPECT_TRUE(Window->GetPendingRolls().Contains(900001));
		}
		if (!Case.bClosed)
		{
			// The settling line is due after 31 frames, and its row count is that of the stub's
			// rows, not of the drawn ones.
			Game.Frame(31);
			EXPECT_EQ(Game.CountUILines(
			              "Log: " + Str(Window->GetName()) +
			              ": loot preview settled after 31 frame(s): scale " +
			              Str(FString::Printf(TEXT("%.3f"), UWidgetLayoutLibrary::GetViewportScale(Window))) +
			              ", " + std::to_string(Case.Rows) + " row(s)"),
			          1);
		}
		// This also runs for stages that closed themselves, so closing again has to be harmless.
		Window->CloseLoot();
	}
}

TEST(VandrelLootWindow, TheWalkAwayStageClosesOnItsSixteenthStep)
{
	VandrelFrontEndTest::FCommandLineScope Line(TEXT("-VandrelLootStage=walkaway"));
	FVandrelHudTestGame Game;
	UVandrelLootWidget* Window = UVandrelLootWidget::OpenLoot(Game.Controller, FVandrelLootAnswer(), true,
	                                                          EVandrelLootPreviewState::Wolf);
	ASSERT_NE(Window, nullptr);
	// The switch wins over the Wolf stage passed in.
	EXPECT_EQ(Window->GetPreviewStage(), EVandrelLootPreviewState::WalkAway);
	Game.Frame(31);
	// With sixteen equal steps from 120 to 312 uu, a step is 12 uu and the fifteenth ends at
	// exactly 300, still within reach. So the window must be open shortly before the last step.
	Game.Driver.StepSeconds(11.9);
	EXPECT_FALSE(Window->IsClosing());
	// The limit of 60 makes a window that never closes fail the test instead of hanging it.
	EXPECT_TRUE(Game.Driver.StepUntil([&] { return Window->IsClosing(); }, 60));
	const std::string Name = "Log: " + Str(Window->GetName());
	EXPECT_EQ(Game.CountUILines(Name + ": loot preview walking off the body from 120 uu (reach 300)"), 1);
	EXPECT_EQ(Game.CountUILines(
	              Name + ": the loot window closes itself on myrvarg: out of reach (312 uu, reach 300): You "
	                     "walked away from the body."),
	          1);
	EXPECT_EQ(Game.CountUILines(Name +
	                            ": loot preview walked away: the window closed itself at 312 uu (reach 300)"),
	          1);
}

TEST(VandrelLootWindow, AShiftClickOnAnyRowTakesEveryTakeableRoll)
{
	FLootGame Loot;
	UVandrelLootWidget* Window = UVandrelLootWidget::OpenLoot(
	    Loot.Game.Controller,
	    Loot.Answer(1, EVandrelLootAct::Open,
	                {Row(71, "mat_marsh_hide", 1, EState::Ready), Row(72, "mat_reed_fibre", 2, EState::Ready),
	                 Row(73, "mat_bog_iron", 1, EState::Taking)}),
	    false, EVandrelLootPreviewState::Boss);
	ASSERT_NE(Window, nullptr);
	Loot.Game.Frame(3);
	ASSERT_TRUE(Window->IsPlaced());
	FSlateApplication& App = Loot.Game.App();
	// The click reads Shift from the application's modifier state, so the key must go down before
	// the click and come up after it.
	App.ProcessKeyDownEvent(App.MakeKeyEvent(EKeys::LeftShift, false, 0));
	Loot.Point(Middle(Window->GetRowHolders()[1]));
	Loot.Click(Middle(Window->GetRowHolders()[1]));
	App.ProcessKeyUpEvent(App.MakeKeyEvent(EKeys::LeftShift));
	// The click was on drawn row 1, yet roll 71 goes too; roll 73 was already Taking and is left
	// out.
	EXPECT_EQ(Loot.Host->Requests, (std::vector<std::string>{"take 71", "take 72"}));
	EXPECT_EQ(Loot.Lines(": row 1 clicked with Shift: taking all"), 1);
	// All three rolls are now pending, so nothing is left for the button to take.
	EXPECT_FALSE(Window->WidgetTree->FindWidget<UButton>(FName(TEXT("TakeAllButton")))->GetIsEnabled());
	// A plain click on a pending row sends nothing more.
	Loot.Click(Middle(Window->GetRowHolders()[0]));
	EXPECT_EQ(Loot.Host->Requests.size(), 2u);
	EXPECT_EQ(Loot.Lines(": row 0 (roll 71, state 1) cannot be taken now; nothing sent"), 1);
}
