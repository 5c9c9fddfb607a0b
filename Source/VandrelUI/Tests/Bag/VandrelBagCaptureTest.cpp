// The bag's capture screen as the main menu stages it on the menu map at
// 1920 x 1080: the stub bags, the list settled at its end, the picture's
// count line, purse, counts and rank numerals in their boxes, and a
// right-click that sends nothing.

#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Blueprint/WidgetTree.h"
#include "Components/Button.h"
#include "Components/HorizontalBox.h"
#include "Components/ScrollBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Engine/GameViewportClient.h"
#include "Framework/Application/SlateApplication.h"
#include "UObject/CoreUObjectDelegates.h"
#include "UnrealClient.h"
#include "VandrelBagWidget.h"
#include "VandrelContentClient.h"
#include "VandrelFrontEndTestSupport.h"
#include "VandrelHudTestGame.h"
#include "VandrelMainMenuWidget.h"
#include "VandrelMenuShell.h"
#include "VandrelPictureTestSupport.h"
#include "VandrelUITestGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace VandrelPictureTest;

// Pixels in Box near the colour Ink.
int32 InkOf(const FPicture& Picture, const FSlateRect& Box, const FColor& Ink)
{
	// Edges are cut to whole pixels and the right and bottom ones are left out: a box from 10.6 to
	// 20.9 covers columns 10 to 19. A box narrower than a pixel can therefore count nothing.
	int32 Count = 0;
	for (int32 Y = static_cast<int32>(Box.Top); Y < static_cast<int32>(Box.Bottom); ++Y)
	{
		for (int32 X = static_cast<int32>(Box.Left); X < static_cast<int32>(Box.Right); ++X)
		{
			Count += Near(Picture.At(X, Y), Ink, 48) ? 1 : 0;
		}
	}
	return Count;
}

// The map-loaded broadcast makes the menu stage the screen named on the command line, so the
// caller's command-line scope must already be open. Only top-level widgets are searched, and null
// comes back for several bags as well as for none.
UVandrelBagWidget* ShowBagCapture(FVandrelUITestGame& Game)
{
	FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(Game.World);
	TArray<UUserWidget*> Found;
	UWidgetBlueprintLibrary::GetAllWidgetsOfClass(Game.World, Found, UVandrelBagWidget::StaticClass(), true);
	return Found.Num() == 1 ? Cast<UVandrelBagWidget>(Found[0]) : nullptr;
}

// Rows hold seven cells, so slot 17 is row 2, column 3, and slot 35 starts row 5. A slot past the
// list gives null, since a missing row or child is null; Bag itself must not be.
UWidget* CellOf(UVandrelBagWidget* Bag, int32 Slot)
{
	const UVerticalBox* List = Bag->WidgetTree->FindWidget<UVerticalBox>(FName(TEXT("StackList")));
	const UHorizontalBox* Row = List != nullptr ? Cast<UHorizontalBox>(List->GetChildAt(Slot / 7)) : nullptr;
	return Row != nullptr ? Row->GetChildAt(Slot % 7) : nullptr;
}

// The shown text blocks under a cell.
std::vector<const UTextBlock*> TextsIn(UWidget* Cell)
{
	// The walk keeps its own stack and takes the last child first, so the order of the result is
	// not the order on screen. Only a block's own visibility is read, not that of the panels above
	// it.
	std::vector<const UTextBlock*> Texts;
	std::vector<UWidget*> Open = {Cell};
	while (!Open.empty())
	{
		UWidget* Next = Open.back();
		Open.pop_back();
		if (const UTextBlock* Block = Cast<UTextBlock>(Next);
		    Block != nullptr && Block->GetVisibility() != ESlateVisibility::Collapsed &&
		    !Block->GetText().IsEmpty())
		{
			Texts.push_back(Block);
		}
		// A button is a panel with one child, so a cell that is a button is searched through to
		// its content.
		if (UPanelWidget* Panel = Cast<UPanelWidget>(Next))
		{
			for (int32 Child = 0; Child < Panel->GetChildrenCount(); ++Child)
			{
				Open.push_back(Panel->GetChildAt(Child));
			}
		}
	}
	return Texts;
}

// The whole text must match, so looking for "I" does not find a block that reads "II"; the rank
// test depends on this.
const UTextBlock* TextSaying(UWidget* Cell, const char* Words)
{
	for (const UTextBlock* Block : TextsIn(Cell))
	{
		if (Block->GetText().ToString().ToUtf8() == Words)
		{
			return Block;
		}
	}
	return nullptr;
}

// A missing block reads "(none)", which makes a comparison fail with a readable message instead of
// dereferencing null.
std::string Words(const UVandrelBagWidget* Bag, const TCHAR* Name)
{
	const UTextBlock* Block = Bag->WidgetTree->FindWidget<UTextBlock>(FName(Name));
	return Block != nullptr ? Block->GetText().ToString().ToUtf8() : std::string("(none)");
}
} // namespace

// Checks the same stub twice over: first what the widgets report, then what was really drawn, by
// counting pixels of each text's own colour inside its box.
TEST(VandrelBagCapture, FortySlotsSettleAtTheListsEndWithTheirCountsInPlace)
{
	// Declared before the game so that the switches are there when the menu reads them and are
	// undone only after the game is destroyed.
	VandrelFrontEndTest::FCommandLineScope Line(TEXT("-VandrelScreen=Bag -VandrelBagPreview=forty"));
	FVandrelUILog Log;
	FVandrelUITestGame Game(FIntPoint(1920, 1080));
	// The sample bundle is held before the menu shows, so its rows draw from the first frame.
	UVandrelContentClient* Content = Game.GameInstance->GetSubsystem<UVandrelContentClient>();
	ASSERT_NE(Content, nullptr);
	VandrelContent::ParseBundle(*Content, FString(std::string_view(HudBundle({}))));
	UVandrelBagWidget* Bag = ShowBagCapture(Game);
	ASSERT_NE(Bag, nullptr) << Log.Dump();
	EXPECT_TRUE(Bag->IsPreview());
	EXPECT_EQ(Bag->GetPreviewState(), EVandrelBagPreviewState::Forty);
	EXPECT_EQ(
	    Log.Warnings(TEXT("bag preview: -VandrelBagPreview state 3 stubbed a bag of version 3, 40 stack(s) "
	                      "in 40 slot(s); this is a capture switch and not what a player would see")),
	    1)
	    << Log.Dump();
	UScrollBox* Scroll = Bag->WidgetTree->FindWidget<UScrollBox>(FName(TEXT("StackScroll")));
	ASSERT_NE(Scroll, nullptr);
	// Runs until two settling frames are counted; the guard ends the loop after ten, so a bag that
	// never settles fails the checks below instead of hanging the test.
	for (int32 Guard = 0; Bag->GetSettleFrames() < 2 && Guard < 10; ++Guard)
	{
		Game.Frame();
	}
	Game.Frame();
	// Forty cells at seven a row make five full rows and one of five. Without overflow the end
	// offset would be 0 and the next check would prove nothing.
	EXPECT_GT(Scroll->GetScrollOffsetOfEnd(), 0.0f) << "six rows overflow the list";
	EXPECT_FLOAT_EQ(Scroll->GetScrollOffset(), Scroll->GetScrollOffsetOfEnd())
	    << "at its end from the second tick";
	// More than forty frames have now run, yet the count must read 31: settling stops there
	// instead of counting on.
	Game.Frame(40);
	EXPECT_EQ(Bag->GetSettleFrames(), 31);
	// The line is counted as a fragment because the text before and after it varies. One match
	// shows that settling is reported once, not on each later frame.
	int32 Settled = 0;
	const std::string Dump = Log.Dump();
	for (size_t At = Dump.find(": bag preview settled after 31 frame(s): scale "); At != std::string::npos;
	     At = Dump.find(": bag preview settled after 31 frame(s): scale ", At + 1))
	{
		++Settled;
	}
	EXPECT_EQ(Settled, 1) << Dump;

	EXPECT_EQ(Words(Bag, TEXT("BagPurse")), "Purse: --");
	EXPECT_EQ(Words(Bag, TEXT("BagCount")), "40 of 40 slots");
	const FPicture Picture = TakePicture(Game);
	// The boxes are used as pixel positions in the picture, so its width has to be the viewport's.
	ASSERT_EQ(Picture.Width, 1920);
	const UTextBlock* Purse = Bag->WidgetTree->FindWidget<UTextBlock>(FName(TEXT("BagPurse")));
	const UTextBlock* Count = Bag->WidgetTree->FindWidget<UTextBlock>(FName(TEXT("BagCount")));
	// ToFColor(true) encodes the linear colour as sRGB, the form in which it is compared with the
	// picture's pixels.
	const FColor PurseInk = Purse->GetColorAndOpacity().GetSpecifiedColor().ToFColor(true);
	const FColor CountInk = Count->GetColorAndOpacity().GetSpecifiedColor().ToFColor(true);
	EXPECT_GT(InkOf(Picture, RectOf(Purse), PurseInk), 20) << "Purse: -- in its box";
	EXPECT_GT(InkOf(Picture, RectOf(Count), CountInk), 20) << "40 of 40 slots in its box";

	// Cell 35's count stands at its bottom right; cell 0 holds one and has none.
	UWidget* Reeds = CellOf(Bag, 35);
	ASSERT_NE(Reeds, nullptr);
	const UTextBlock* TwoHundred = TextSaying(Reeds, "200");
	ASSERT_NE(TwoHundred, nullptr);
	// The cell's own square, inside the button's padding.
	const UButton* ReedsButton = Cast<UButton>(Reeds);
	ASSERT_NE(ReedsButton, nullptr);
	const FSlateRect Cell = RectOf(ReedsButton->GetContent());
	const FSlateRect Figure = RectOf(TwoHundred);
	// For a cell from 0 to 100 on both axes, the figure must start at 25 or later across and 49 or
	// later down, and end between 90 and 100.5 both ways. The half pixel absorbs layout rounding.
	EXPECT_GE(Figure.Left, Cell.Left + (Cell.Right - Cell.Left) * 0.25);
	EXPECT_GE(Figure.Top, (Cell.Top + Cell.Bottom) / 2.0 - 1.0);
	EXPECT_LE(Figure.Right, Cell.Right + 0.5);
	EXPECT_GE(Figure.Right, Cell.Right - 10.0);
	EXPECT_LE(Figure.Bottom, Cell.Bottom + 0.5);
	EXPECT_GE(Figure.Bottom, Cell.Bottom - 10.0);
	const FColor FigureInk = TwoHundred->GetColorAndOpacity().GetSpecifiedColor().ToFColor(true);
	EXPECT_GT(InkOf(Picture, Figure, FigureInk), 8) << "200 at cell 35's bottom right";
	UWidget* Bow = CellOf(Bag, 0);
	ASSERT_NE(Bow, nullptr);
	for (const UTextBlock* Block : TextsIn(Bow))
	{
		const std::string Said = Block->GetText().ToString().ToUtf8();
		// The cast matters: std::isdigit is undefined for a negative char, which a UTF-8 byte can
		// be.
		EXPECT_FALSE(!Said.empty() && std::isdigit(static_cast<unsigned char>(Said[0]))) << Said;
	}
	const FSlateRect BowBox = RectOf(Bow);
	// Scans the lower right quarter for the ink of cell 35's count. In a box from 0 to 100 that is
	// 50 to 99 across and 54 to 99 down.
	EXPECT_EQ(InkOf(Picture,
	                FSlateRect((BowBox.Left + BowBox.Right) / 2.0, (BowBox.Top + BowBox.Bottom) / 2.0 + 4.0,
	                           BowBox.Right - 1.0, BowBox.Bottom - 1.0),
	                FigureInk),
	          0)
	    << "no count ink in cell 0's corner";

	// A right-click on a wearable copy (the blade, in view) is a preview's: nothing is sent.
	FSlateApplication& App = FSlateApplication::Get();
	const FSlateRect ChestBox = RectOf(CellOf(Bag, 17));
	const FVector2D At((ChestBox.Left + ChestBox.Right) / 2.0, (ChestBox.Top + ChestBox.Bottom) / 2.0);
	// The pointer is moved and a frame run before the press, so the cell is already under the
	// cursor when the button goes down.
	App.ProcessMouseMoveEvent(App.MakePointerEvent(At));
	Game.Frame();
	App.ProcessMouseButtonDownEvent(App.MakePointerEvent(At, EKeys::RightMouseButton));
	App.ProcessMouseButtonUpEvent(App.MakePointerEvent(At, EKeys::RightMouseButton));
	Game.Frame();
	EXPECT_EQ(Log.Count(Bag->GetName() +
	                    TEXT(": right-click to wear preview-17 on a preview's stub; nothing is sent")),
	          1)
	    << Log.Dump();
}

// Each case has its own block, so the first game, log and command line are gone before the second
// set is made.
TEST(VandrelBagCapture, TheQualityStubNumbersRanksFromTwoAndAnUnknownStateStagesTheUnreadBag)
{
	{
		VandrelFrontEndTest::FCommandLineScope Line(
		    TEXT("-VandrelScreen=Bag -VandrelBagPreview=mixed -VandrelBagQualityPreview"));
		FVandrelUILog Log;
		FVandrelUITestGame Game(FIntPoint(1920, 1080));
		UVandrelBagWidget* Bag = ShowBagCapture(Game);
		ASSERT_NE(Bag, nullptr) << Log.Dump();
		EXPECT_EQ(
		    Log.Warnings(TEXT("bag preview: -VandrelBagQualityPreview stubbed 9 stack(s) at ranks I to IV; "
		                      "this is a capture switch and not what a player would see")),
		    1)
		    << Log.Dump();
		EXPECT_EQ(Bag->GetPreviewState(), EVandrelBagPreviewState::Mixed) << "the state staged before stays";
		EXPECT_EQ(Bag->CurrentBag().Version, 5);
		// One frame more than the 31 that settling takes.
		Game.Frame(32);
		UWidget* Second = CellOf(Bag, 1);
		ASSERT_NE(Second, nullptr);
		const UTextBlock* Two = TextSaying(Second, "II");
		ASSERT_NE(Two, nullptr) << "rank II on cell 1";
		const FSlateRect Cell = RectOf(Second);
		const FSlateRect Numeral = RectOf(Two);
		// The numeral must end within the cell's upper left quarter, give or take a pixel: at 51
		// or less both ways in a cell from 0 to 100.
		EXPECT_LE(Numeral.Right, (Cell.Left + Cell.Right) / 2.0 + 1.0);
		EXPECT_LE(Numeral.Bottom, (Cell.Top + Cell.Bottom) / 2.0 + 1.0);
		const FPicture Picture = TakePicture(Game);
		const FColor Ink = Two->GetColorAndOpacity().GetSpecifiedColor().ToFColor(true);
		EXPECT_GT(InkOf(Picture, Numeral, Ink), 5) << "II at cell 1's top left";
		UWidget* First = CellOf(Bag, 0);
		ASSERT_NE(First, nullptr);
		EXPECT_EQ(TextSaying(First, "I"), nullptr) << "rank I wears no numeral";
		const FSlateRect FirstBox = RectOf(First);
		// Carries the numeral's extent in cell 1 over to cell 0. If "II" ends 18 across and 20
		// down from its cell's corner, the same area of cell 0 is scanned, less a one-pixel edge.
		EXPECT_EQ(InkOf(Picture,
		                FSlateRect(FirstBox.Left + 1.0, FirstBox.Top + 1.0,
		                           FirstBox.Left + (Numeral.Right - Cell.Left),
		                           FirstBox.Top + (Numeral.Bottom - Cell.Top)),
		                Ink),
		          0)
		    << "nothing at cell 0's top left";
	}
	{
		// "sideways" is no state's name: the menu logs one error listing the valid ones and still
		// stages a bag, in the unread state.
		VandrelFrontEndTest::FCommandLineScope Line(TEXT("-VandrelScreen=Bag -VandrelBagPreview=sideways"));
		FVandrelUILog Log;
		FVandrelUITestGame Game(FIntPoint(1920, 1080));
		UVandrelBagWidget* Bag = ShowBagCapture(Game);
		ASSERT_NE(Bag, nullptr) << Log.Dump();
		EXPECT_EQ(Log.Errors(TEXT("main menu: -VandrelBagPreview=sideways names no state. Try unread, empty, "
		                          "bow, forty or mixed.")),
		          1)
		    << Log.Dump();
		EXPECT_EQ(Bag->GetPreviewState(), EVandrelBagPreviewState::Unread);
		EXPECT_EQ(Bag->CurrentBag().Version, 0);
		EXPECT_EQ(Log.Warnings(
		              TEXT("bag preview: -VandrelBagPreview state 0 stubbed a bag of version 0, 0 stack(s) "
		                   "in 0 slot(s); this is a capture switch and not what a player would see")),
		          1);
		// This wording belongs to a bag not yet read, which version 0 stands for here.
		EXPECT_EQ(Words(Bag, TEXT("BagEmptyText")), "The zone has not read your bag yet.");
	}
}
