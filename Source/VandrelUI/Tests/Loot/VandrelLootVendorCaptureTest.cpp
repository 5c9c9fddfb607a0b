// The loot window's and the vendor counter's capture screens as the main
// menu stages them on the menu map at 1920 x 1080, and their pictures: the
// loot frame placed with its first row's picture under the stubbed pointer,
// the counter with its selected shelf in the selected brush.

#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Blueprint/WidgetLayoutLibrary.h"
#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/HorizontalBox.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Engine/GameViewportClient.h"
#include "UObject/CoreUObjectDelegates.h"
#include "UnrealClient.h"
#include "VandrelFrontEndTestSupport.h"
#include "VandrelLootWidget.h"
#include "VandrelMainMenuWidget.h"
#include "VandrelMenuShell.h"
#include "VandrelPictureTestSupport.h"
#include "VandrelUITestGame.h"
#include "VandrelVendorWidget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
using namespace VandrelPictureTest;

// Pixels in Box that differ from the colour at its top left corner: ink.
int32 Ink(const FPicture& Picture, const FSlateRect& Box)
{
	// The box's top left pixel is taken as its background, so that corner must be free of text or
	// border for the count to mean anything.
	const FColor Ground = Picture.At(static_cast<int32>(Box.Left), static_cast<int32>(Box.Top));
	int32 Count = 0;
	for (int32 Y = static_cast<int32>(Box.Top); Y < static_cast<int32>(Box.Bottom); ++Y)
	{
		for (int32 X = static_cast<int32>(Box.Left); X < static_cast<int32>(Box.Right); ++X)
		{
			Count += Near(Picture.At(X, Y), Ground, 40) ? 0 : 1;
		}
	}
	return Count;
}

// Gives null when there is no such widget and also when there are two or more, so a screen opened
// twice fails the caller's assertion. The final true limits the search to widgets added directly
// to the viewport.
template <typename T> T* OnlyOnScreen(FVandrelUITestGame& Game)
{
	TArray<UUserWidget*> Found;
	UWidgetBlueprintLibrary::GetAllWidgetsOfClass(Game.World, Found, T::StaticClass(), true);
	return Found.Num() == 1 ? Cast<T>(Found[0]) : nullptr;
}

UVandrelMainMenuWidget* ShowMenu(FVandrelUITestGame& Game)
{
	// Raises the engine's map-loaded event by hand, which is what brings up the menu here without
	// loading a map. The command line must already be set by then. The cast gives null if the
	// shell's widget is not the main menu.
	FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(Game.World);
	return Cast<UVandrelMainMenuWidget>(Game.GameInstance->GetSubsystem<UVandrelMenuShell>()->GetShell());
}
} // namespace

TEST(VandrelLootVendorCapture, TheWolfsBodyIsPlacedUnderTheStubbedPointer)
{
	// Declared before the log and the game, so it is destroyed after them and the option stays in
	// force for the game's whole life.
	VandrelFrontEndTest::FCommandLineScope Line(TEXT("-VandrelScreen=Loot -VandrelLootPreview=wolf"));
	FVandrelUILog Log;
	FVandrelUITestGame Game(FIntPoint(1920, 1080));
	ASSERT_NE(ShowMenu(Game), nullptr) << Log.Dump();
	UVandrelLootWidget* Window = OnlyOnScreen<UVandrelLootWidget>(Game);
	ASSERT_NE(Window, nullptr) << Log.Dump();
	EXPECT_EQ(Log.Count(TEXT("loot window opened for ") + Game.PC->GetName() +
	                    TEXT(" on myrvarg (None), 2 row(s), 120 s left (preview: a stubbed answer)")),
	          1)
	    << Log.Dump();
	const FString Name = Window->GetName();
	// The scale is read from the live window so that the expected log text is built from the same
	// number instead of a fixed one.
	const float Scale = UWidgetLayoutLibrary::GetViewportScale(Window);
	// Stops one frame short: after 30 frames the settled line must not be there yet, and the
	// single frame below must produce it exactly once.
	Game.Frame(30);
	EXPECT_EQ(
	    Log.Count(Name + FString::Printf(
	                         TEXT(": loot preview settled after 31 frame(s): scale %.3f, 2 row(s)"), Scale)),
	    0);
	Game.Frame();
	EXPECT_EQ(
	    Log.Count(Name + FString::Printf(
	                         TEXT(": loot preview settled after 31 frame(s): scale %.3f, 2 row(s)"), Scale)),
	    1)
	    << Log.Dump();
	int32 Measured = 0;
	for (const FString& Word : {FString(TEXT("measured"))})
	{
		const std::string Dump = Log.Dump();
		Measured += Dump.find(": first row's picture " + Word.ToUtf8()) != std::string::npos ? 1 : 0;
	}
	EXPECT_EQ(Measured, 1) << Log.Dump();

	const FPicture Picture = TakePicture(Game);
	ASSERT_EQ(Picture.Width, 1920);
	const FColor Ground = FLinearColor(0.05f, 0.16f, 0.14f, 1.0f).ToFColor(true);
	// The point (806, 475) is tested twice. Here its pixel must show the expected ground colour,
	// and further down the same point must lie inside the first row's picture cell.
	EXPECT_TRUE(Near(Picture.At(806, 475), Ground, 8)) << Describe(Picture.At(806, 475));
	// Unwraps a row from the outside in: the holder is a size box, its content a button, the
	// button's content a horizontal box. Child 0 of that box is the picture and child 1 the name.
	// A change to this nesting makes a cast return null.
	const FSlateRect Cell =
	    RectOf(Cast<UHorizontalBox>(
	               Cast<UButton>(Cast<USizeBox>(Window->GetRowHolders()[0])->GetContent())->GetContent())
	               ->GetChildAt(0));
	EXPECT_TRUE(Cell.ContainsPoint(FVector2D(806.0, 475.0)));
	// The second row's name is drawn, and TAKE ALL can be pressed.
	UHorizontalBox* Second = Cast<UHorizontalBox>(
	    Cast<UButton>(Cast<USizeBox>(Window->GetRowHolders()[1])->GetContent())->GetContent());
	EXPECT_GT(Ink(Picture, RectOf(Second->GetChildAt(1))), 10);
	EXPECT_TRUE(Window->WidgetTree->FindWidget<UButton>(FName(TEXT("TakeAllButton")))->GetIsEnabled());
}

TEST(VandrelLootVendorCapture, TheStockedCounterShowsItsSelectedShelf)
{
	VandrelFrontEndTest::FCommandLineScope Line(TEXT("-VandrelScreen=Vendor -VandrelVendorPreview=stocked"));
	FVandrelUILog Log;
	FVandrelUITestGame Game(FIntPoint(1920, 1080));
	ASSERT_NE(ShowMenu(Game), nullptr) << Log.Dump();
	UVandrelVendorWidget* Counter = OnlyOnScreen<UVandrelVendorWidget>(Game);
	ASSERT_NE(Counter, nullptr) << Log.Dump();
	const FString Name = Counter->GetName();
	const float Scale = UWidgetLayoutLibrary::GetViewportScale(Counter);
	// The ready line is expected before any frame has run, unlike the settled line, which needs 31
	// frames.
	EXPECT_EQ(Log.Count(Name +
	                    FString::Printf(TEXT(": vendor screen ready on vend_dezazar_harbour, 3 shelf row(s), "
	                                         "2 bag row(s) of 2 stack(s), purse 500, scale %.3f, preview"),
	                                    Scale)),
	          1)
	    << Log.Dump();
	Game.Frame(31);
	EXPECT_EQ(Log.Count(Name + FString::Printf(
	                               TEXT(": vendor preview settled after 31 frame(s): scale %.3f, 3 shelf "
	                                    "row(s), 2 bag row(s), selected shelf 0"),
	                               Scale)),
	          1);

	const FPicture Picture = TakePicture(Game);
	const FColor Selected = FLinearColor(0.30f, 0.20f, 0.05f, 1.0f).ToFColor(true);
	UVerticalBox* Shelves = Counter->WidgetTree->FindWidget<UVerticalBox>(FName(TEXT("StockList")));
	const FSlateRect Row0 = RectOf(Shelves->GetChildAt(0));
	const FSlateRect Row1 = RectOf(Shelves->GetChildAt(1));
	// Samples 4 pixels in from the right edge and 3 down from the top, to read the row's brush
	// rather than its contents.
	const FColor At0 = Picture.At(static_cast<int32>(Row0.Right - 4), static_cast<int32>(Row0.Top + 3));
	const FColor At1 = Picture.At(static_cast<int32>(Row1.Right - 4), static_cast<int32>(Row1.Top + 3));
	EXPECT_TRUE(Near(At0, Selected, 10)) << Describe(At0);
	// The second row is the control: without it, a brush applied to every shelf would pass too.
	EXPECT_FALSE(Near(At1, Selected, 10)) << Describe(At1);
	EXPECT_GT(Ink(Picture, RectOf(Counter->WidgetTree->FindWidget<UTextBlock>(FName(TEXT("PurseText"))))),
	          10);
	EXPECT_GT(
	    Ink(Picture, RectOf(Counter->WidgetTree->FindWidget<UTextBlock>(FName(TEXT("ActButtonLabel"))))), 5);
}

TEST(VandrelLootVendorCapture, TheCounterStagesThroughTheMenu)
{
	// Value is the preview's name on the command line, Line the text block to look up and Shown
	// its expected text. bUnknown marks a name the menu does not recognise.
	const struct
	{
		const TCHAR* Value;
		const char* Line;
		const char* Shown;
		bool bUnknown;
	} Cases[] = {
	    {TEXT("empty"), "BagEmptyText", "Your bag is empty.", false},
	    {TEXT("refused"), "StatusRefusalText", "You don't have enough money.", false},
	    {TEXT("unknown-purse"), "PurseText", "Purse: --", false},
	    {TEXT("haggle"), "PurseText", "Purse: 500 copper", true},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(FString(Case.Value).ToUtf8());
		// Scope, log and game are built anew for every case, so no text or error count carries
		// over. They are torn down in reverse order, which ends the game before its command line
		// goes.
		VandrelFrontEndTest::FCommandLineScope Line(
		    *(FString(TEXT("-VandrelScreen=Vendor -VandrelVendorPreview=")) + Case.Value));
		FVandrelUILog Log;
		FVandrelUITestGame Game(FIntPoint(1920, 1080));
		ASSERT_NE(ShowMenu(Game), nullptr);
		UVandrelVendorWidget* Counter = OnlyOnScreen<UVandrelVendorWidget>(Game);
		ASSERT_NE(Counter, nullptr) << Log.Dump();
		const UTextBlock* Block = Counter->WidgetTree->FindWidget<UTextBlock>(FName(Case.Line));
		EXPECT_EQ(Block->GetText().ToString().ToUtf8(), Case.Shown);
		// Checked for the recognised names as well, where the count must be 0.
		EXPECT_EQ(Log.Errors(
		              FString::Printf(TEXT("main menu: -VandrelVendorPreview=%s names no state. Try stocked, "
		                                   "empty, refused or unknown-purse."),
		                              Case.Value)),
		          Case.bUnknown ? 1 : 0);
	}
}
