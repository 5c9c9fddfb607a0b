// The world map's capture screen as the main menu stages it on the menu map at
// 1920 x 1080 (-VandrelScreen=Hud -VandrelHudPanel=Map -VandrelMapMarks=offer)
// over the local back-end's content bundle (backend/content/bundle.json), and
// its picture: the chevron's light ink at its tip, the harbourmaster's gold
// "!", the other player's dot, the scale bar and the north arrow in their
// boxes; and the journal's stage on the COMPLETED list.

#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Blueprint/WidgetTree.h"
#include "Components/Image.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Engine/GameViewportClient.h"
#include "Misc/FileHelper.h"
#include "UObject/CoreUObjectDelegates.h"
#include "UnrealClient.h"
#include "VandrelContentClient.h"
#include "VandrelFrontEndTestSupport.h"
#include "VandrelMainMenuWidget.h"
#include "VandrelMapPreview.h"
#include "VandrelMapWidget.h"
#include "VandrelMenuShell.h"
#include "VandrelPictureTestSupport.h"
#include "VandrelUITestGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
using namespace VandrelPictureTest;

// Pixels of Want's colour in the box around Centre of the given half size.
int32 CountNear(const FPicture& Picture, const FVector2D& Centre, int32 Half, const FColor& Want,
                int32 Tolerance)
{
	// Both ends of the box are included, so Half 14 looks at 29 x 29 = 841 pixels, Half 2 at 25
	// and Half 1 at 9. The thresholds in the tests below are shares of those totals.
	int32 Count = 0;
	for (int32 Y = static_cast<int32>(std::lround(Centre.Y)) - Half; Y <= std::lround(Centre.Y) + Half; ++Y)
	{
		for (int32 X = static_cast<int32>(std::lround(Centre.X)) - Half; X <= std::lround(Centre.X) + Half;
		     ++X)
		{
			Count += Near(Picture.At(X, Y), Want, Tolerance) ? 1 : 0;
		}
	}
	return Count;
}

// Pixels in the widget's box that differ from its top left corner: ink.
int32 Ink(const FPicture& Picture, const UWidget* Widget)
{
	// The cached geometry is that of the widget's last paint, so the widget must have been drawn
	// before its box means anything. Box is in absolute coordinates, which index the picture
	// directly as long as the picture has the viewport's size.
	const FSlateRect Box = Widget->GetCachedGeometry().GetLayoutBoundingRect();
	// One corner pixel stands for the whole background, so this suits widgets whose content leaves
	// that corner empty.
	const FColor Ground = Picture.At(static_cast<int32>(Box.Left), static_cast<int32>(Box.Top));
	int32 Count = 0;
	for (int32 Y = static_cast<int32>(Box.Top); Y < static_cast<int32>(Box.Bottom); ++Y)
	{
		for (int32 X = static_cast<int32>(Box.Left); X < static_cast<int32>(Box.Right); ++X)
		{
			// The wide tolerance of 40 keeps slight shading of the ground from counting as ink.
			Count += Near(Picture.At(X, Y), Ground, 40) ? 0 : 1;
		}
	}
	return Count;
}

// Brings up the map screen the way a finished map load does, and gives null unless exactly one is
// found, so callers assert on the result before using it. The command line must already carry the
// stage's switches when this runs.
UVandrelMapWidget* StageMap(FVandrelUITestGame& Game)
{
	FString Bundle;
	// EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
	// function has one to return.
	EXPECT_TRUE(
	    FFileHelper::LoadFileToString(Bundle, *FString(VANDREL_PROJECT_DIR "/backend/content/bundle.json")));
	// The bundle goes in before the broadcast, so the stage that the broadcast opens finds its
	// quests and names already there.
	VandrelContent::ParseBundle(*Game.GameInstance->GetSubsystem<UVandrelContentClient>(), Bundle);
	FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(Game.World);
	TArray<UUserWidget*> Found;
	// The last argument asks for top-level widgets alone.
	UWidgetBlueprintLibrary::GetAllWidgetsOfClass(Game.World, Found, UVandrelMapWidget::StaticClass(), true);
	return Found.Num() == 1 ? Cast<UVandrelMapWidget>(Found[0]) : nullptr;
}

// Turns a point in the widget's own units into absolute pixels. The X ratio scales both axes,
// which holds while the widget is scaled uniformly; the widget needs a laid-out size, since its
// local width is the divisor.
FVector2D Absolute(const UWidget* Widget, const FVector2D& Local)
{
	const FGeometry& Geometry = Widget->GetCachedGeometry();
	return Geometry.GetAbsolutePosition() +
	       Local * (Geometry.GetAbsoluteSize().X / Geometry.GetLocalSize().X);
}
} // namespace

TEST(VandrelMapPicture, TheStagedOfferShowsTheChevronTheGoldSignTheOtherPlayerAndTheScale)
{
	// Declared first and so destroyed last: the switches are in place before the game starts and
	// stay until it is gone. The log likewise comes before the game, to hear its start-up lines.
	VandrelFrontEndTest::FCommandLineScope Line(
	    TEXT("-VandrelScreen=Hud -VandrelHudPanel=Map -VandrelMapMarks=offer"));
	FVandrelUILog Log;
	FVandrelUITestGame Game(FIntPoint(1920, 1080));
	UVandrelMapWidget* Map = StageMap(Game);
	ASSERT_NE(Map, nullptr) << Log.Dump();
	Game.Frame(2);
	EXPECT_EQ(Log.Count(Map->GetName() +
	                    TEXT(": -VandrelMapMarks=offer stubs a level-1 character holding 0 quest(s)")),
	          1)
	    << Log.Dump();
	EXPECT_EQ(
	    Log.Count(Map->GetName() + TEXT(": map screen ready for ") + Game.PC->GetName() +
	              TEXT(" on the WORLD MAP tab -- 0 quest row(s), 3 legend row(s), the zone's map facts read "
	                   "(preview: the facts, the pawn, the journal and the people's points are stubbed; the "
	                   "names are the bundle's and the region the catalogue's)")),
	    1)
	    << Log.Dump();
	// The legend in kind order: the player, both people's offers, the other player.
	std::vector<std::string> Legend;
	for (int32 Index = 0; Index < Map->GetLegendKinds().Num(); ++Index)
	{
		// The labels are found by row number, LegendLabel0 upwards, so this loop also proves that
		// a label exists for each kind the widget reports.
		Legend.push_back(
		    Map->WidgetTree->FindWidget<UTextBlock>(FName(*FString::Printf(TEXT("LegendLabel%d"), Index)))
		        ->GetText()
		        .ToString()
		        .ToUtf8());
	}
	EXPECT_EQ(Legend, (std::vector<std::string>{"You", "Quest available", "Another player"}));

	const FPicture Picture = TakePicture(Game);
	// The positions below are computed in viewport pixels, so a picture of another width would be
	// sampled in the wrong places.
	ASSERT_EQ(Picture.Width, 1920);
	const UImage* Image = Map->WidgetTree->FindWidget<UImage>(FName(TEXT("MapPicture")));
	const FVector2D Size = Image->GetCachedGeometry().GetLocalSize();
	const FVandrelZoneFacts Facts = VandrelMapPreview::StubFacts();
	// Place is asked for a picture of size 1, so its point is a fraction of the picture.
	// Multiplying by the image's local size and passing it through Absolute gives the pixel for a
	// world position.
	const auto At = [&](double X, double Y)
	{
		const FVandrelMapPlace Place = VandrelWorldMap::Place({X, Y}, Facts, 1.0f);
		return Absolute(Image, FVector2D(Place.Point.X * Size.X, Place.Point.Y * Size.Y));
	};
	const FColor Light(0xE8, 0xE6, 0xE1);
	const double Heading = Map->GetPlayerHeading() * 3.14159265358979323846 / 180.0;
	// The player stands at the picture's middle, and the tip lies 15 local units from it along the
	// heading. Y grows downwards, hence the minus: heading 0 gives (0, -15), straight up, and
	// heading 90 gives (15, 0), to the right.
	const FVector2D Tip =
	    Absolute(Image, Size * 0.5 + FVector2D(15.0 * std::sin(Heading), -15.0 * std::cos(Heading)));
	// The tip is a narrow point whose pixels blend into the map, so a single light one among the
	// nine is enough.
	EXPECT_GE(CountNear(Picture, Tip, 1, Light, 24), 1);
	EXPECT_GE(CountNear(Picture, At(6100.0, 2560.0), 14, FColor(0xFF, 0xD1, 0x00), 24), 20)
	    << "the harbourmaster's gold sign";
	// 20 of 25 pixels within 6 of the colour asks for a nearly solid dot, not a scatter of similar
	// map pixels.
	EXPECT_GE(CountNear(Picture, At(1500.0, 620.0), 2, FColor(0x27, 0x6E, 0x6E), 6), 20)
	    << "the other player";
	const UWidget* Bar = Map->WidgetTree->FindWidget(FName(TEXT("ScaleBarBox")));
	const UWidget* North = Map->WidgetTree->FindWidget(FName(TEXT("NorthMark")));
	// 50 m is 5000 units; on a 24000 unit zone drawn 1150 wide that is 5000 / 24000 * 1150 =
	// 239.583.
	EXPECT_NEAR(Bar->GetCachedGeometry().GetLocalSize().X, 239.583, 0.01);
	EXPECT_GT(Ink(Picture, Bar), 100);
	EXPECT_GT(Ink(Picture, North), 20);
	EXPECT_EQ(
	    Map->WidgetTree->FindWidget<UTextBlock>(FName(TEXT("ScaleLabel")))->GetText().ToString().ToUtf8(),
	    "50 m");
	// The text alone would match even if the label were not painted, so its ink is counted as
	// well.
	EXPECT_GT(Ink(Picture, Map->WidgetTree->FindWidget(FName(TEXT("ScaleLabel")))), 20);
}

TEST(VandrelMapPicture, TheJournalStageOpensOnTheCompletedListInTheJournalsHolders)
{
	VandrelFrontEndTest::FCommandLineScope Line(
	    TEXT("-VandrelScreen=Hud -VandrelHudPanel=Journal -VandrelQuestLogPreview=completed"));
	FVandrelUILog Log;
	FVandrelUITestGame Game(FIntPoint(1920, 1080));
	UVandrelMapWidget* Map = StageMap(Game);
	ASSERT_NE(Map, nullptr) << Log.Dump();
	EXPECT_EQ(Map->GetTab(), EVandrelMapTab::Journal);
	EXPECT_TRUE(Map->IsShowingCompleted());
	// A widget has one parent at a time, so finding the list block inside the journal's holder
	// shows that it sits nowhere else. The detail column is checked the same way.
	EXPECT_EQ(Map->WidgetTree->FindWidget<USizeBox>(FName(TEXT("JournalListHolder")))->GetContent(),
	          Map->WidgetTree->FindWidget(FName(TEXT("QuestListBlock"))));
	EXPECT_EQ(Map->WidgetTree->FindWidget<USizeBox>(FName(TEXT("JournalDetailHolder")))->GetContent(),
	          Map->WidgetTree->FindWidget(FName(TEXT("DetailColumn"))));
	// Asserted because the next line reads row 0.
	ASSERT_EQ(Map->GetQuestRows().Num(), 1);
	EXPECT_EQ(Map->GetQuestRows()[0].Quest.Name.ToUtf8(), "What the Tide Left");
}

// The bundle's tracker also hands out a level-1 letter that wants no earlier
// quest; the stage hands in what is open at its level, so what the tracker
// still holds waits for a higher level: a silver "!".
TEST(VandrelMapPicture, TheSoonStageShowsTheTrackersOffersWaitingForAHigherLevelInSilver)
{
	VandrelFrontEndTest::FCommandLineScope Line(
	    TEXT("-VandrelScreen=Hud -VandrelHudPanel=Map -VandrelMapMarks=soon"));
	FVandrelUILog Log;
	FVandrelUITestGame Game(FIntPoint(1920, 1080));
	UVandrelMapWidget* Map = StageMap(Game);
	ASSERT_NE(Map, nullptr) << Log.Dump();
	Game.Frame(2);
	EXPECT_EQ(Log.Count(Map->GetName() +
	                    TEXT(": -VandrelMapMarks=soon stubs a level-3 character holding 1 quest(s)")),
	          1);
	// The content version is read from the client, so a newer bundle does not break the expected
	// line.
	EXPECT_EQ(Log.Count(Map->GetName() +
	                    TEXT(": the staged level-3 character has handed in 1 more quest(s) "
	                         "on offer at its level on content version ") +
	                    FString::FromInt(
	                        Game.GameInstance->GetSubsystem<UVandrelContentClient>()->GetContentVersion()) +
	                    TEXT(": q_tide_letter")),
	          1)
	    << Log.Dump();
	// The harbourmaster, her quests handed in, is a plain dot; the tracker's
	// offers wait for level 5 and 8.
	ASSERT_EQ(Map->GetPeople().Num(), 2);
	// The counts are asserted before the indexing below. The people's marks come first, in the
	// order of GetPeople, then the other player and last the player, unlike the legend, which
	// starts with the player.
	ASSERT_EQ(Map->GetMarks().Num(), 4);
	EXPECT_EQ(Map->GetPeople()[0].NpcId, FName(TEXT("npc_harbourmaster")));
	EXPECT_EQ(Map->GetPeople()[1].NpcId, FName(TEXT("npc_tracker")));
	EXPECT_EQ(Map->GetMarks()[0].Kind, EVandrelMapMarkKind::Person);
	EXPECT_EQ(Map->GetMarks()[1].Kind, EVandrelMapMarkKind::QuestUnavailable);
	EXPECT_EQ(Map->GetMarks()[2].Kind, EVandrelMapMarkKind::OtherPlayer);
	EXPECT_EQ(Map->GetMarks()[3].Kind, EVandrelMapMarkKind::Player);

	const FPicture Picture = TakePicture(Game);
	const UImage* Image = Map->WidgetTree->FindWidget<UImage>(FName(TEXT("MapPicture")));
	const FVector2D Size = Image->GetCachedGeometry().GetLocalSize();
	const FVandrelMapPlace Tracker =
	    VandrelWorldMap::Place({6350.0, 3700.0}, VandrelMapPreview::StubFacts(), 1.0f);
	const FVector2D At = Absolute(Image, FVector2D(Tracker.Point.X * Size.X, Tracker.Point.Y * Size.Y));
	EXPECT_GE(CountNear(Picture, At, 14, FColor(0xC0, 0xC0, 0xC0), 24), 20) << "the tracker's silver sign";
	// Silver and gold differ by 192 in blue, far beyond the tolerance of 24, so no pixel can count
	// for both and a zero here really excludes a gold sign.
	EXPECT_EQ(CountNear(Picture, At, 14, FColor(0xFF, 0xD1, 0x00), 24), 0) << "and no gold";
}
