// The conversation frame's capture screens as the main menu stages them on
// the menu map at 1920 x 1080 (-VandrelScreen=Journal): each state waits for
// the bundle (the local back-end's own content), then draws its page and
// writes one ready line; the turn-in's picture shows its two buttons and the
// quiet line, and its reward tile is framed in its rarity's colour.

#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/OverlaySlot.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/WrapBox.h"
#include "Engine/GameViewportClient.h"
#include "UObject/CoreUObjectDelegates.h"
#include "UnrealClient.h"
#include "VandrelContentClient.h"
#include "VandrelFrontEndTestSupport.h"
#include "VandrelItem.h"
#include "VandrelMainMenuWidget.h"
#include "VandrelMenuShell.h"
#include "VandrelPictureTestSupport.h"
#include "VandrelRarity.h"
#include "VandrelRewardTiles.h"
#include "VandrelTalkWidget.h"
#include "VandrelUITestGame.h"
#include "VandrelVendorWidget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
using namespace VandrelPictureTest;

// Pixels in Box that differ from the colour at its top left corner: ink.
int32 Ink(const FPicture& Picture, const FSlateRect& Box)
{
	// The ground colour is sampled from one pixel, so the box's top left corner must lie on plain
	// background. If a glyph or a rim covered that pixel, the count would turn round and measure
	// the background instead.
	const FColor Ground = Picture.At(static_cast<int32>(Box.Left), static_cast<int32>(Box.Top));
	int32 Count = 0;
	// The edges are cut to whole pixels and the right and bottom edges are left out. A box from
	// 10.7 to 14.2 is read at 10, 11, 12 and 13.
	for (int32 Y = static_cast<int32>(Box.Top); Y < static_cast<int32>(Box.Bottom); ++Y)
	{
		for (int32 X = static_cast<int32>(Box.Left); X < static_cast<int32>(Box.Right); ++X)
		{
			Count += Near(Picture.At(X, Y), Ground, 40) ? 0 : 1;
		}
	}
	return Count;
}

// Null stands for no frame as well as for two or more, so a caller's check against null also
// proves that exactly one stands. The last argument keeps the search to top level widgets, so a
// frame nested inside another widget is not found.
UVandrelTalkWidget* OnlyFrame(FVandrelUITestGame& Game)
{
	TArray<UUserWidget*> Found;
	UWidgetBlueprintLibrary::GetAllWidgetsOfClass(Game.World, Found, UVandrelTalkWidget::StaticClass(), true);
	return Found.Num() == 1 ? Cast<UVandrelTalkWidget>(Found[0]) : nullptr;
}

// Broadcasts the engine's map-loaded delegate by hand, since no map is really loaded here, and
// then reads the shell from its subsystem. The result is null when there is no shell or when it is
// not the main menu widget.
UVandrelMainMenuWidget* ShowMenu(FVandrelUITestGame& Game)
{
	FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(Game.World);
	return Cast<UVandrelMainMenuWidget>(Game.GameInstance->GetSubsystem<UVandrelMenuShell>()->GetShell());
}

// The bundle the local back-end serves.
void DeliverBundle(FVandrelUITestGame& Game)
{
	// The project directory has to be a string literal, because it is joined to the rest of the
	// path at compile time.
	std::ifstream Stream(VANDREL_PROJECT_DIR "/backend/content/bundle.json");
	std::stringstream Buffer;
	Buffer << Stream.rdbuf();
	// The text goes straight into the game's own content client with no request made. The view
	// points into the temporary string, which lives until the end of this statement, so the
	// FString has to be built within it.
	VandrelContent::ParseBundle(*Game.GameInstance->GetSubsystem<UVandrelContentClient>(),
	                            FString(std::string_view(Buffer.str())));
}

// Counts occurrences, not lines: a log line that holds the part twice adds two. The part must not
// be empty, for an empty one matches at every position.
int32 Lines(const FVandrelUILog& Log, const std::string& Part)
{
	const std::string All = Log.Dump();
	int32 Count = 0;
	// The search resumes one character after the last match, so overlapping matches count too:
	// "aa" is found twice in "aaa".
	for (size_t At = All.find(Part); At != std::string::npos; At = All.find(Part, At + 1))
	{
		++Count;
	}
	return Count;
}

// Gives a block's words, or one of two marks: "-" for a block that is collapsed and "<missing>"
// for a name the tree does not hold. A renamed widget therefore fails a case that expects "-".
// Just the block's own visibility is read, not that of its parents.
std::string Words(UVandrelTalkWidget* Frame, const TCHAR* Name)
{
	const UTextBlock* Block = Frame->WidgetTree->FindWidget<UTextBlock>(FName(Name));
	return Block == nullptr                                        ? "<missing>"
	       : Block->GetVisibility() == ESlateVisibility::Collapsed ? "-"
	                                                               : Block->GetText().ToString().ToUtf8();
}
} // namespace

// Each state gets a command line, log and game of its own, so the counts of log lines start from
// nothing in every case. The frame found before the delivery is the one read after it, which shows
// that the standing widget is refilled and not replaced.
TEST(VandrelTalkPreviewCapture, EveryJournalStateWaitsForTheBundleThenSaysItIsReady)
{
	struct FCase
	{
		const char* State;
		const char* Ready; // part of the one ready line
		// This and the three fields below hold what Words returns, so "-" means the block is there
		// but collapsed.
		const char* Primary;
		const char* Secondary;
		const char* Quiet;
		const char* Progress;
	};
	// The choice row matches just the start of its bracket, so the bundle's version may change
	// without breaking the test. The choice3 row asks for an option past the fixture's two and
	// expects the reason both in the ready line and on the quiet line.
	const FCase Cases[] = {
	    {"talk", "the harbourmaster's talk frame on the detail page with 1 reward tile(s)", "ACCEPT",
	     "DECLINE",
	     "A preview: the person is stubbed; an act reaches a menu game mode and is refused by name.", "-"},
	    {"turnin", "the harbourmaster's turnin frame on the reward page with 1 reward tile(s)",
	     "COMPLETE QUEST", "CANCEL",
	     "A preview: the person is stubbed; an act reaches a menu game mode and is refused by name.", "-"},
	    {"progress", "the harbourmaster's progress frame on the progress page with 0 reward tile(s)",
	     "CONTINUE", "CANCEL",
	     "A preview: the person is stubbed; an act reaches a menu game mode and is refused by name.",
	     "Cut five lengths of reed fibre. (2/5)"},
	    {"completed", "the harbourmaster's completed frame on the completed page with 0 reward tile(s)", "-",
	     "-", "-", "-"},
	    {"choice", "(preview: content version", "-", "-", "-", "-"},
	    {"choice3", "choice after option 3: choice_fixture has 2 option(s), and option 3 was asked for.", "-",
	     "-", "choice_fixture has 2 option(s), and option 3 was asked for.", "-"},
	};
	for (const FCase& Case : Cases)
	{
		const FString Line = FString(TEXT("-VandrelScreen=Journal -VandrelJournalPreview=")) + Case.State;
		// The scope, the log and the game are destroyed in reverse order, so the preview's command
		// line and the log still stand while the game is torn down.
		VandrelFrontEndTest::FCommandLineScope Scope(*Line);
		FVandrelUILog Log;
		FVandrelUITestGame Game(FIntPoint(1920, 1080));
		ASSERT_NE(ShowMenu(Game), nullptr) << Log.Dump();
		UVandrelTalkWidget* Frame = OnlyFrame(Game);
		ASSERT_NE(Frame, nullptr) << Case.State << Log.Dump();
		EXPECT_TRUE(Frame->IsPreview());
		EXPECT_EQ(Lines(Log, "preview waits for the bundle before it says it is ready"), 1) << Case.State;
		EXPECT_EQ(Lines(Log, "journal screen ready for"), 0) << Case.State;
		// Three frames pass without the bundle. The counts below cover the whole log, so one ready
		// line written here and another after the delivery would add up to two and fail.
		Game.Frame(3);

		DeliverBundle(Game);
		// No frame runs between the delivery and these checks, so the ready line and the page's
		// words must be in place by the time ParseBundle returns.
		EXPECT_EQ(Lines(Log, "journal screen ready for"), 1) << Case.State << Log.Dump();
		EXPECT_EQ(Lines(Log, Case.Ready), 1) << Case.State << Log.Dump();
		EXPECT_EQ(Words(Frame, TEXT("AcceptButtonLabel")), Case.Primary) << Case.State;
		EXPECT_EQ(Words(Frame, TEXT("DeclineButtonLabel")), Case.Secondary) << Case.State;
		EXPECT_EQ(Words(Frame, TEXT("StatusQuietText")), Case.Quiet) << Case.State;
		EXPECT_EQ(Words(Frame, TEXT("QuestProgressText")), Case.Progress) << Case.State;
		// The state is wrapped in a std::string because == between two char pointers would compare
		// addresses, not letters.
		if (std::string(Case.State) == "completed")
		{
			EXPECT_EQ(Frame->DescribeRows(), TEXT("1. Goodbye. (goodbye)"));
			EXPECT_EQ(Words(Frame, TEXT("StatusOutcomeText")), "What the Tide Left completed.");
		}
		if (std::string(Case.State) == "choice")
		{
			EXPECT_EQ(Frame->GetShownAnswer().Choice.ChoiceId, FName(TEXT("choice_fixture")));
			EXPECT_EQ(Frame->GetRows().Num(), 4)
			    << "the counter, two options and Goodbye: " << Frame->DescribeRows().ToUtf8();
		}
		// Further frames must not write the ready line again.
		Game.Frame(2);
		EXPECT_EQ(Lines(Log, "journal screen ready for"), 1) << "one ready line: " << Case.State;
	}
}

// Checks the turn-in twice over: the widget tree gives the colours and words that were set, and
// the picture shows that they reached the screen. The bundle is delivered before the first frame
// is run.
TEST(VandrelTalkPreviewCapture, TheTurnInPictureShowsItsButtonsAndTheTileInItsRarity)
{
	VandrelFrontEndTest::FCommandLineScope Scope(
	    TEXT("-VandrelScreen=Journal -VandrelJournalPreview=turnin"));
	FVandrelUILog Log;
	FVandrelUITestGame Game(FIntPoint(1920, 1080));
	ASSERT_NE(ShowMenu(Game), nullptr) << Log.Dump();
	DeliverBundle(Game);
	UVandrelTalkWidget* Frame = OnlyFrame(Game);
	ASSERT_NE(Frame, nullptr) << Log.Dump();
	// The first shown item and the first tile are read by index further down, which rests on this
	// count.
	ASSERT_EQ(Frame->GetRewardTileCount(), 1);
	// Slate gives widgets their geometry as frames are drawn, so the rectangles and the picture
	// are taken after these frames.
	Game.Frame(4);
	const FPicture Picture = TakePicture(Game);
	// The picture has to be as wide as the game's view, since widget rectangles are used directly
	// as pixel positions in it.
	ASSERT_EQ(Picture.Width, 1920);

	UWidgetTree* Tree = Frame->WidgetTree;
	const UWidget* Primary = Tree->FindWidget<UWidget>(FName(TEXT("AcceptButtonLabel")));
	const UWidget* Secondary = Tree->FindWidget<UWidget>(FName(TEXT("DeclineButtonLabel")));
	const UWidget* Quiet = Tree->FindWidget<UWidget>(FName(TEXT("StatusQuietText")));
	EXPECT_GT(Ink(Picture, RectOf(Tree->FindWidget<UWidget>(FName(TEXT("AcceptButton"))))), 40)
	    << "COMPLETE QUEST is written in its box";
	EXPECT_GT(Ink(Picture, RectOf(Tree->FindWidget<UWidget>(FName(TEXT("DeclineButton"))))), 20)
	    << "CANCEL is written in its box";
	EXPECT_GT(RectOf(Primary).Right - RectOf(Primary).Left, RectOf(Secondary).Right - RectOf(Secondary).Left)
	    << "the primary's words are the longer COMPLETE QUEST, not ACCEPT";
	EXPECT_GT(Ink(Picture, RectOf(Quiet)), 20) << "the quiet line is drawn";

	// The tile's frame wears the rarity's colour and its name reads the item's.
	const UVandrelContentClient* Content = Game.GameInstance->GetSubsystem<UVandrelContentClient>();
	FVandrelItem Item;
	ASSERT_TRUE(Content->FindItem(Frame->GetRewardTiles()->GetShownItems()[0], Item));
	FVandrelRarity Rarity;
	ASSERT_TRUE(Content->FindRarity(Item.RarityId, Rarity));
	USizeBox* Tile = Cast<USizeBox>(Frame->GetRewardTiles()->GetTiles()[0]);
	ASSERT_NE(Tile, nullptr);
	// The tile is walked by its nesting: size box, button, then a panel whose first child is a
	// size box round the rim and whose second is the name. A change to that layout has to be
	// followed here.
	UPanelWidget* Line = Cast<UPanelWidget>(Cast<UButton>(Tile->GetContent())->GetContent());
	const UBorder* Rim = Cast<UBorder>(Cast<USizeBox>(Line->GetChildAt(0))->GetContent());
	ASSERT_NE(Rim, nullptr);
	EXPECT_TRUE(Rim->GetBrush().TintColor.GetSpecifiedColor().Equals(Rarity.Colour, 1e-3f));
	const UTextBlock* Name = Cast<UTextBlock>(Line->GetChildAt(1));
	ASSERT_NE(Name, nullptr);
	EXPECT_EQ(Name->GetText().ToString(), Item.DisplayName.ToString());
	EXPECT_TRUE(Name->GetColorAndOpacity().GetSpecifiedColor().Equals(Rarity.Colour, 1e-3f));
	const FSlateRect Box = RectOf(Tile);
	// The brush above is compared in linear colour, but the picture holds encoded pixels, so the
	// rarity's colour is converted to sRGB before it is looked for.
	const FColor Want = Rarity.Colour.ToFColor(true);
	int32 Framed = 0;
	for (int32 Y = static_cast<int32>(Box.Top); Y < static_cast<int32>(Box.Bottom); ++Y)
	{
		for (int32 X = static_cast<int32>(Box.Left); X < static_cast<int32>(Box.Right); ++X)
		{
			// The tolerance is 12 here against the 40 used for ink, as this looks for one given
			// colour and not for any difference from the ground.
			Framed += Near(Picture.At(X, Y), Want, 12) ? 1 : 0;
		}
	}
	EXPECT_GT(Framed, 100) << "the tile's frame and name are drawn in the rarity's colour";
}

// Follows the counter's whole life from the frame's side: the wares row opens it, the row is lit
// while it stands, and Goodbye takes both away.
TEST(VandrelTalkPreviewCapture, TheWaresRowOpensTheCounterBesideTheFrameAndGoodbyeClosesBoth)
{
	VandrelFrontEndTest::FCommandLineScope Scope(
	    TEXT("-VandrelScreen=Journal -VandrelJournalPreview=choice"));
	FVandrelUILog Log;
	FVandrelUITestGame Game(FIntPoint(1920, 1080));
	ASSERT_NE(ShowMenu(Game), nullptr) << Log.Dump();
	DeliverBundle(Game);
	UVandrelTalkWidget* Frame = OnlyFrame(Game);
	ASSERT_NE(Frame, nullptr) << Log.Dump();
	// The choice preview lists no quest row, so the counter comes first. The click below and the
	// lit row's name both depend on index 0.
	ASSERT_EQ(Frame->GetRows()[0].Kind, EVandrelTalkRowKind::Wares) << Frame->DescribeRows().ToUtf8();

	Frame->ClickRow(0);
	TArray<UUserWidget*> Counters;
	UWidgetBlueprintLibrary::GetAllWidgetsOfClass(Game.World, Counters, UVandrelVendorWidget::StaticClass(),
	                                              true);
	ASSERT_EQ(Counters.Num(), 1) << Log.Dump();
	UVandrelVendorWidget* Counter = Cast<UVandrelVendorWidget>(Counters[0]);
	EXPECT_EQ(Counter->GetVendorId(), Frame->GetShownAnswer().VendorId);
	const USizeBox* Card = Counter->WidgetTree->FindWidget<USizeBox>(FName(TEXT("VendorCardSize")));
	ASSERT_NE(Card, nullptr);
	const UOverlaySlot* Place = Cast<UOverlaySlot>(Card->Slot);
	ASSERT_NE(Place, nullptr);
	EXPECT_EQ(Place->GetHorizontalAlignment(), HAlign_Right);
	// The margin reads left, top, right, bottom: 64 in from the right edge and 32 from the top and
	// the bottom.
	EXPECT_EQ(Place->GetPadding(), FMargin(0.0f, 32.0f, 64.0f, 32.0f));
	EXPECT_TRUE(Frame->IsCounterRequested());
	// The request is checked before these frames and the lit row after them. The rectangles
	// compared below also need the counter to have been laid out.
	Game.Frame(2);
	EXPECT_TRUE(Frame->IsCounterRowLit());
	const UWidget* Lit = Frame->WidgetTree->FindWidget<UWidget>(FName(TEXT("TalkRowLit0")));
	ASSERT_NE(Lit, nullptr);
	EXPECT_NE(Lit->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_GT(RectOf(Card).Left,
	          RectOf(Frame->WidgetTree->FindWidget<UWidget>(FName(TEXT("TalkCard")))).Right)
	    << "the counter stands to the right of the frame";

	// Goodbye closes the frame and the counter it opened.
	Frame->ClickRow(Frame->GetRows().Num() - 1);
	// Goodbye is the last row, which is why the click takes the row count less one. No frame runs
	// in between, so both widgets must be gone as soon as the click returns.
	EXPECT_FALSE(Frame->IsOpen());
	EXPECT_FALSE(Counter->IsInViewport());
}
