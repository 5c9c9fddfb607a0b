// The world map and journal panel over the game's controller, player state,
// content bundle (Tests/Fixtures/map_journal_bundle.json) and quest-log
// state, its look the shipped Blueprint: a staged panel's paint read as draw
// elements (passes, chevron, ring, dots, glyphs, legend marks, scale bar and
// north arrow), the capture switches, a zone without map facts, the journal's
// lists and detail over five quests, TRACK/UNTRACK, the display's keys and
// the panel's clicks through the viewport, and the hover card's record.

#include "Blueprint/WidgetTree.h"
#include "Components/Button.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Engine/LocalPlayer.h"
#include "Engine/TargetPoint.h"
#include "Framework/Application/SlateApplication.h"
#include "HAL/PlatformTime.h"
#include "Misc/CommandLine.h"
#include "Misc/FileHelper.h"
#include "Rendering/DrawElements.h"
#include "VandrelCharacter.h"
#include "VandrelContentClient.h"
#include "VandrelHudTestGame.h"
#include "VandrelHudWidget.h"
#include "VandrelMapPreview.h"
#include "VandrelMapWidget.h"
#include "VandrelNpc.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelQuestLogState.h"
#include "VandrelQuestRowWidget.h"
#include "VandrelRewardTiles.h"
#include "VandrelTalkPreview.h"
#include "VandrelTickMark.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using EKind = EVandrelMapMarkKind;

// Serves to turn the chevron's heading from degrees into radians.
constexpr double Pi = 3.14159265358979323846;

// Adds switches to the command line for one scope. The destructor puts the old line back, also
// when an ASSERT leaves the test early, so that the next case does not see them.
struct FCommandLineFor
{
	explicit FCommandLineFor(const FString& Switches) : Previous(FCommandLine::Get())
	{
		// The old line is kept in front, so switches the test run was started with still apply.
		FCommandLine::Set(*(Previous + TEXT(" ") + Switches));
	}
	~FCommandLineFor() { FCommandLine::Set(*Previous); }
	// A copy, not the pointer that Get() returns: Set writes over the buffer behind that pointer.
	FString Previous;
};

// Builds a journal entry whose character quest id is derived from Id: q_left_behind gives
// "cq-q_left_behind". Summary, rewards and the repeatable mark are not set here; the tests that
// show them rely on the content bundle.
FVandrelJournalQuest Quest(const TCHAR* Id, const TCHAR* Name, const TCHAR* State,
                           TArray<FVandrelJournalStep> Steps)
{
	FVandrelJournalQuest Made;
	Made.CharacterQuestId = FString(TEXT("cq-")) + Id;
	Made.QuestId = FName(Id);
	Made.Name = Name;
	Made.State = FName(State);
	Made.Steps = std::move(Steps);
	return Made;
}

// Done Long Ago (completed), What the Tide Left (active, ready), Left Behind
// (abandoned), Too Many Deer (active, in progress) and a nameless active one.
FVandrelJournalSnapshot FiveQuests(int32 Version = 1)
{
	FVandrelJournalSnapshot Journal;
	// The order counts: the active list shows the quests in this order, and a later test completes
	// Quests[3], which is Too Many Deer. The last three values of a step are count, goal and done.
	// The arrival has all but its delivery done, which makes it ready to hand in.
	Journal.Quests = {
	    Quest(TEXT("q_done_long_ago"), TEXT("Done Long Ago"), TEXT("completed"),
	          {VandrelTalkPreview::JournalStep(1, TEXT("talk"), TEXT("Say hello."), TEXT("npc_harbourmaster"),
	                                           0, 1, false)}),
	    Quest(TEXT("q_dezazar_arrival"), TEXT("What the Tide Left"), TEXT("active"),
	          {VandrelTalkPreview::JournalStep(1, TEXT("talk"), TEXT("Speak with the harbourmaster."),
	                                           TEXT("npc_harbourmaster"), 1, 1, true),
	           VandrelTalkPreview::JournalStep(2, TEXT("gather"), TEXT("Cut five lengths of reed fibre."),
	                                           TEXT("mat_reed_fibre"), 5, 5, true),
	           VandrelTalkPreview::JournalStep(3, TEXT("deliver"), TEXT("Bring the fibre back."),
	                                           TEXT("npc_harbourmaster"), 0, 1, false)}),
	    Quest(TEXT("q_left_behind"), TEXT("Left Behind"), TEXT("abandoned"),
	          {VandrelTalkPreview::JournalStep(1, TEXT("talk"), TEXT("Say hello."), TEXT("npc_tracker"), 0, 1,
	                                           false)}),
	    Quest(TEXT("q_dezazar_wolves"), TEXT("Too Many Deer"), TEXT("active"),
	          {VandrelTalkPreview::JournalStep(1, TEXT("explore"), TEXT("Walk the northern grazing line."),
	                                           TEXT("dezazar"), 1, 1, true),
	           VandrelTalkPreview::JournalStep(2, TEXT("kill"),
	                                           TEXT("Thin the herd where it has stripped the reed."),
	                                           TEXT("sumphjort"), 1, 6, false),
	           VandrelTalkPreview::JournalStep(3, TEXT("talk"), TEXT("Report what the ground told you."),
	                                           TEXT("npc_tracker"), 0, 1, false)}),
	    Quest(TEXT("q_nameless"), TEXT(""), TEXT("active"),
	          {VandrelTalkPreview::JournalStep(1, TEXT("talk"), TEXT("Nobody."), TEXT("npc_tracker"), 0, 1,
	                                           false)})};
	// A test that sends a changed journal passes a higher version, as the update to version 2
	// does.
	Journal.Version = Version;
	return Journal;
}

std::string Str8(const FText& Text)
{
	return Text.ToString().ToUtf8();
}

struct FMapGame
{
	// With bCatalogue false the region has no name or level band, as before the catalogue has
	// arrived.
	explicit FMapGame(bool bCatalogue = true)
	{
		FString Bundle;
		// ASSERT cannot be used in a constructor because it returns from the function; EXPECT
		// records the failure and goes on.
		EXPECT_TRUE(FFileHelper::LoadFileToString(
		    Bundle,
		    *FString(VANDREL_PROJECT_DIR "/Source/VandrelUI/Tests/Fixtures/map_journal_bundle.json")));
		VandrelContent::ParseBundle(*Game.Content, Bundle);
		if (bCatalogue)
		{
			Catalogue(5, 12);
		}
		State = Game.Controller->GetPlayerState<AVandrelPlayerState>();
		// The id "c-map" comes back as the panel's character key and as the front part of saved
		// untracked entries.
		State->SetAdmittedCharacter(TEXT("c-map"), TEXT("a-map"));
		State->SetCharacterLevel(8);
	}

	// May be called again during a test: the row for dezazar then carries the new band, and a
	// panel opened afterwards shows it. Min and Max are passed on unchecked, so that a band the
	// wrong way round can be tried.
	void Catalogue(int32 Min, int32 Max)
	{
		Game.Content->ParseCreationCatalogue(FString::Printf(
		    TEXT(
		        R"({"version":91,"peoples":[{"id":"savfolk","name":"Savfolk"}],"callings":[{"id":"vaktare",)"
		        R"("name":"Warden"}],"regions":[{"id":"dezazar","name":"Dezazar","level_min":%d,"level_max":%d}]})"),
		    Min, Max));
		Game.Content->SetCatalogueState(EVandrelServiceState::Reachable);
	}

	// The two frames lay the panel out and paint it, so that cached geometry and draw elements can
	// be read at once. The result may be null; tests check it before use.
	UVandrelMapWidget* Open(bool bPreview, EVandrelMapTab Tab)
	{
		UVandrelMapWidget* Map = UVandrelMapWidget::OpenMap(Game.Controller, bPreview, nullptr, Tab);
		Game.Frame(2);
		return Map;
	}

	// This state belongs to the local player and not to the panel, which is why a selection or an
	// untracked quest outlives a closed panel.
	UVandrelQuestLogState* Log() const
	{
		return Game.Controller->GetLocalPlayer()->GetSubsystem<UVandrelQuestLogState>();
	}

	// The panel's own name is part of the line, so lines logged by another panel in the same game
	// are not counted.
	std::string Line(UVandrelMapWidget* Map, const std::string& Text) const
	{
		return "Log: " + Str(Map->GetName()) + ": " + Text;
	}

	// The elements painted in the game window's last frame.
	const TArray<FSlateDrawElement>& Elements() const
	{
		// The list describes one painted frame, so tests fetch it again after a Frame instead of
		// keeping elements from before.
		return Game.App().GetDrawElements(*Game.App().GetActiveTopLevelWindow())->GetDrawElements();
	}

	void Click(const UWidget* Widget)
	{
		// A list may have been rebuilt since the last layout, so a frame runs first to make the
		// geometry current. The one at the end lets the result of the click be laid out.
		Game.Frame();
		const FGeometry& Geometry = Widget->GetCachedGeometry();
		const FVector2D At = Geometry.GetAbsolutePosition() + Geometry.GetAbsoluteSize() * 0.5;
		FSlateApplication& App = Game.App();
		// The cursor is set and the move is sent before the press, so the button is hovered when
		// it goes down.
		App.SetCursorPos(At);
		App.ProcessMouseMoveEvent(App.MakePointerEvent(At));
		App.ProcessMouseButtonDownEvent(App.MakePointerEvent(At, EKeys::LeftMouseButton));
		App.ProcessMouseButtonUpEvent(App.MakePointerEvent(At, EKeys::LeftMouseButton));
		Game.Frame();
	}

	FVandrelHudTestGame Game;
	AVandrelPlayerState* State = nullptr;
};

// Gives null when no widget has this name or when it is of another type.
template <typename T> T* Child(UVandrelMapWidget* Map, const TCHAR* Name)
{
	return Map->WidgetTree->FindWidget<T>(FName(Name));
}

// A text's words, or "<collapsed>".
std::string Shown(UVandrelMapWidget* Map, const TCHAR* Name)
{
	// Tells a missing block from a collapsed one, so a wrong name cannot pass for a hidden text. A
	// block that is Hidden still gives its words.
	const UTextBlock* Block = Child<UTextBlock>(Map, Name);
	if (Block == nullptr)
	{
		return "<missing>";
	}
	return Block->GetVisibility() == ESlateVisibility::Collapsed ? "<collapsed>" : Str8(Block->GetText());
}

// A missing widget gives false, so a wrong name fails the check. Parents are not looked at: a
// visible widget in a collapsed box is not collapsed here.
bool IsCollapsed(UVandrelMapWidget* Map, const TCHAR* Name)
{
	const UWidget* Widget = Map->WidgetTree->FindWidget(FName(Name));
	return Widget != nullptr && Widget->GetVisibility() == ESlateVisibility::Collapsed;
}

// Every text under Widget, parents first.
void TextsIn(const UWidget* Widget, std::vector<std::string>& Out)
{
	// Goes depth first and ignores visibility, so collapsed texts are collected too.
	if (const UTextBlock* Text = Cast<UTextBlock>(Widget))
	{
		Out.push_back(Str8(Text->GetText()));
	}
	if (const UPanelWidget* Panel = Cast<UPanelWidget>(Widget))
	{
		for (const UWidget* Child : Panel->GetAllChildren())
		{
			TextsIn(Child, Out);
		}
	}
}

// Reads the rows of the list now shown, ACTIVE or COMPLETED, and not the pooled row widgets, of
// which more may exist than are in use.
std::vector<std::string> RowNames(UVandrelMapWidget* Map)
{
	std::vector<std::string> Names;
	for (const FVandrelMapQuestRow& Row : Map->GetQuestRows())
	{
		Names.push_back(Str(Row.Quest.Name));
	}
	return Names;
}

// Elements drawn in Widget's laid-out box.
std::vector<const FSlateDrawElement*> In(const TArray<FSlateDrawElement>& All, const UWidget* Widget,
                                         FSlateDrawElement::EElementType Type)
{
	// Draw elements do not name their widget, so they are matched by box: same position and size
	// within 0.01. Two widgets with the same box could not be told apart. Paint order is kept,
	// which lets callers take index 0 as the outline under index 1. The pointers lead into All,
	// which must outlive them.
	const FGeometry& Geometry = Widget->GetCachedGeometry();
	std::vector<const FSlateDrawElement*> Out;
	for (const FSlateDrawElement& Element : All)
	{
		if (Element.GetElementType() == Type &&
		    Element.GetPaintGeometry().DrawPosition.Equals(Geometry.GetAbsolutePosition(), 0.01) &&
		    Element.GetPaintGeometry().DrawSize.Equals(Geometry.GetAbsoluteSize(), 0.01))
		{
			Out.push_back(&Element);
		}
	}
	return Out;
}

// Elements of Type whose box lies centred on Centre (local to Widget).
std::vector<const FSlateDrawElement*> CentredOn(const TArray<FSlateDrawElement>& All, const UWidget* Widget,
                                                FSlateDrawElement::EElementType Type, const FVector2D& Centre)
{
	const FGeometry& Geometry = Widget->GetCachedGeometry();
	// Turns panel units into pixels: a picture 1150 wide that is drawn 2300 wide gives 2, and a
	// centre at 100 lies 200 pixels in. A widget without a layout has no width, and 1 avoids the
	// division by zero.
	const double Scale =
	    Geometry.GetLocalSize().X > 0.0 ? Geometry.GetAbsoluteSize().X / Geometry.GetLocalSize().X : 1.0;
	const FVector2D Absolute = Geometry.GetAbsolutePosition() + Centre * Scale;
	std::vector<const FSlateDrawElement*> Out;
	for (const FSlateDrawElement& Element : All)
	{
		const FPaintGeometry& Paint = Element.GetPaintGeometry();
		// Compares middles, not boxes, since dots and glyphs come in several sizes around one
		// point.
		if (Element.GetElementType() == Type &&
		    (Paint.DrawPosition + Paint.DrawSize * 0.5).Equals(Absolute, 0.05))
		{
			Out.push_back(&Element);
		}
	}
	return Out;
}

// Alpha is not compared; What names the ink in the failure message.
void ExpectColour(const FLinearColor& Got, const FLinearColor& Want, const char* What)
{
	EXPECT_NEAR(Got.R, Want.R, 0.001) << What;
	EXPECT_NEAR(Got.G, Want.G, 0.001) << What;
	EXPECT_NEAR(Got.B, Want.B, 0.001) << What;
}

// Linear values, as the elements' tints are, and not the sRGB numbers a colour picker would show.
const FLinearColor Light(0.8070f, 0.7913f, 0.7529f, 1.0f);
const FLinearColor Dark(0.0030f, 0.0044f, 0.0086f, 1.0f);
const FLinearColor OtherPlayerDot(0.0203f, 0.1559f, 0.1559f, 1.0f);
const FLinearColor Gold(1.0f, 0.6376f, 0.0f, 1.0f);
} // namespace

TEST(VandrelMapPanel, AStagedPictureIsPaintedInPassesWithItsShapesSizesAndInks)
{
	FMapGame Map;
	UVandrelMapWidget* Panel = Map.Open(true, EVandrelMapTab::WorldMap);
	ASSERT_NE(Panel, nullptr);
	UImage* Picture = Child<UImage>(Panel, TEXT("MapPicture"));
	ASSERT_NE(Picture, nullptr);
	// Local size, in the same units as the chevron's points; the helpers above turn it into pixels
	// where needed.
	const FVector2D Size = Picture->GetCachedGeometry().GetLocalSize();
	// Stops the test if the picture was not laid out: at size zero all places would fall on one
	// point and the checks below would mean nothing.
	ASSERT_GT(Size.X, 100.0);
	const FVandrelZoneFacts Facts = VandrelMapPreview::StubFacts();
	// Turns a place in the zone into a point on the picture: Place gives fractions, so 0.5, 0.5 is
	// the middle at any picture size.
	const auto At = [&](double X, double Y)
	{
		const FVandrelMapPlace Place = VandrelWorldMap::Place({X, Y}, Facts, 1.0f);
		return FVector2D(Place.Point.X * Size.X, Place.Point.Y * Size.Y);
	};

	// The stub journal at level 8: the arrival quest ready at the
	// harbourmaster, an offer at the tracker; the other player and the player.
	EXPECT_NEAR(Panel->GetPlayerHeading(), -67.2f, 0.001f);
	// The kinds are compared as numbers, in the order of the legend rows; a kind gets a row when a
	// mark of it is on the map, so four kinds leave row index 4 collapsed.
	const std::vector<uint8> Legend(Panel->GetLegendKinds().begin(), Panel->GetLegendKinds().end());
	EXPECT_EQ(Legend, (std::vector<uint8>{0, 1, 2, 8}));
	const std::vector<std::string> Labels = {
	    Shown(Panel, TEXT("LegendLabel0")), Shown(Panel, TEXT("LegendLabel1")),
	    Shown(Panel, TEXT("LegendLabel2")), Shown(Panel, TEXT("LegendLabel3"))};
	EXPECT_EQ(Labels, (std::vector<std::string>{"You", "Quest ready to turn in", "Quest available",
	                                            "Another player"}));
	EXPECT_TRUE(IsCollapsed(Panel, TEXT("LegendRow4")));

	const TArray<FSlateDrawElement>& All = Map.Elements();
	const std::vector<const FSlateDrawElement*> Lines = In(All, Picture, FSlateDrawElement::ET_Lines);
	// The chevron alone: no ring without a selection.
	ASSERT_EQ(Lines.size(), 2u);
	const FSlateDrawElement& ChevronDark = *Lines[0];
	const FSlateDrawElement& ChevronLight = *Lines[1];
	// 7 under 3 leaves a dark edge of 2 on both sides.
	EXPECT_FLOAT_EQ(ChevronDark.GetThickness(), 7.0f);
	EXPECT_FLOAT_EQ(ChevronLight.GetThickness(), 3.0f);
	ExpectColour(ChevronDark.GetTint(), Dark, "chevron outline");
	ExpectColour(ChevronLight.GetTint(), Light, "chevron");
	EXPECT_EQ(ChevronLight.GetLayer(), ChevronDark.GetLayer() + 1);
	ASSERT_EQ(ChevronLight.GetPoints().Num(), 3);
	// Heading 0 points up and screen Y grows downwards, hence minus the cosine below. At -67.2
	// degrees the tip lies 13.83 to the left of the middle and 5.81 above it.
	const double Heading = -67.2 * Pi / 180.0;
	// The staged player stands at the picture's middle.
	const FVector2D Middle = Size * 0.5;
	const FVector2D Tip = ChevronLight.GetPoints()[1];
	EXPECT_NEAR(Tip.X, Middle.X + 15.0 * std::sin(Heading), 0.01);
	EXPECT_NEAR(Tip.Y, Middle.Y - 15.0 * std::cos(Heading), 0.01);
	EXPECT_NEAR((Tip - Middle).Size(), 15.0, 0.01);

	// The other player's dot: 16 wide in the dark ink, 12 wide in its own.
	const std::vector<const FSlateDrawElement*> Dots =
	    CentredOn(All, Picture, FSlateDrawElement::ET_Box, At(1500.0, 620.0));
	// The outline comes first and the coloured dot on top; 16 against 12 leaves an edge of 2 all
	// round.
	ASSERT_EQ(Dots.size(), 2u);
	EXPECT_NEAR(Dots[0]->GetPaintGeometry().GetLocalSize().X, 16.0, 0.001);
	EXPECT_NEAR(Dots[1]->GetPaintGeometry().GetLocalSize().X, 12.0, 0.001);
	ExpectColour(Dots[0]->GetTint(), Dark, "dot outline");
	ExpectColour(Dots[1]->GetTint(), OtherPlayerDot, "other player");

	// The glyphs: "?" gold at the harbourmaster, "!" gold at the tracker,
	// 42 with an outline of 3.
	const std::vector<const FSlateDrawElement*> Harbour =
	    CentredOn(All, Picture, FSlateDrawElement::ET_Text, At(6100.0, 2560.0));
	const std::vector<const FSlateDrawElement*> Tracker =
	    CentredOn(All, Picture, FSlateDrawElement::ET_Text, At(6350.0, 3700.0));
	// One element per glyph, unlike lines and dots: its outline is part of the font settings and
	// not a second element.
	ASSERT_EQ(Harbour.size(), 1u);
	ASSERT_EQ(Tracker.size(), 1u);
	EXPECT_EQ(Str(Harbour[0]->GetText()), "?");
	EXPECT_EQ(Str(Tracker[0]->GetText()), "!");
	EXPECT_FLOAT_EQ(Harbour[0]->GetFontInfo().Size, 42.0f);
	EXPECT_EQ(Harbour[0]->GetFontInfo().OutlineSettings.OutlineSize, 3);
	ExpectColour(Harbour[0]->GetFontInfo().OutlineSettings.OutlineColor, Dark, "glyph outline");
	ExpectColour(Harbour[0]->GetTint(), Gold, "turn-in glyph");

	// One pass per kind, two layers each: other players, then the offers,
	// then the turn-ins, the player on top.
	EXPECT_EQ(Tracker[0]->GetLayer(), Dots[1]->GetLayer() + 8);
	// At two layers a pass, 4 is two passes and the 8 above is four, so kinds without a mark on
	// this picture keep their layers. The +1 below means that a glyph sits on the upper layer of
	// its pass and the chevron's outline directly above it.
	EXPECT_EQ(Harbour[0]->GetLayer(), Tracker[0]->GetLayer() + 4);
	EXPECT_EQ(ChevronDark.GetLayer(), Harbour[0]->GetLayer() + 1);

	// The legend's first mark: the chevron at 0.8, pointing up.
	const USizeBox* LegendMark = Child<USizeBox>(Panel, TEXT("LegendMark0"));
	const std::vector<const FSlateDrawElement*> LegendLines =
	    In(All, LegendMark, FSlateDrawElement::ET_Lines);
	ASSERT_EQ(LegendLines.size(), 2u);
	// Thickness shrinks with the shape: 7 becomes 5.6, and the tip's distance of 15 becomes 12.
	EXPECT_NEAR(LegendLines[0]->GetThickness(), 7.0f * 0.8f, 0.0001f);
	const FVector2D LegendMiddle = LegendMark->GetCachedGeometry().GetLocalSize() * 0.5;
	EXPECT_NEAR(LegendLines[1]->GetPoints()[1].X, LegendMiddle.X, 0.001);
	EXPECT_NEAR(LegendLines[1]->GetPoints()[1].Y, LegendMiddle.Y - 12.0, 0.001);

	// The scale bar: 50 m over 239.583 px of the 1150-wide brush, an open line
	// with end ticks; the north arrow an arrowhead around its box's middle.
	EXPECT_EQ(Panel->GetScaleMetres(), 50);
	// 50 m are 5000 uu; on a picture 1150 wide that covers 24000 uu this is 1150 * 5000 / 24000 =
	// 239.583.
	EXPECT_NEAR(Panel->GetScaleBarPixels(), 239.583f, 0.01f);
	EXPECT_EQ(Shown(Panel, TEXT("ScaleLabel")), "50 m");
	const USizeBox* Bar = Child<USizeBox>(Panel, TEXT("ScaleBarBox"));
	const std::vector<const FSlateDrawElement*> BarLines = In(All, Bar, FSlateDrawElement::ET_Lines);
	ASSERT_EQ(BarLines.size(), 1u);
	const FVector2D BarSize = Bar->GetCachedGeometry().GetLocalSize();
	EXPECT_NEAR(BarSize.X, 239.583, 0.01);
	const TArray<FVector2D>& BarPoints = BarLines[0]->GetPoints();
	// Four points make the left tick, the bar and the right tick in one stroke. The first is the
	// top of the left tick, 13 above the box's bottom; the third is the bar's right end, 3 above
	// it, so the ticks are 10 high.
	ASSERT_EQ(BarPoints.Num(), 4);
	EXPECT_TRUE(BarPoints[0].Equals(FVector2D(0.0, BarSize.Y - 13.0), 0.001));
	EXPECT_TRUE(BarPoints[2].Equals(FVector2D(BarSize.X, BarSize.Y - 3.0), 0.001));
	EXPECT_FLOAT_EQ(BarLines[0]->GetThickness(), 3.0f);
	const USizeBox* North = Child<USizeBox>(Panel, TEXT("NorthMark"));
	const std::vector<const FSlateDrawElement*> Arrow = In(All, North, FSlateDrawElement::ET_Lines);
	ASSERT_EQ(Arrow.size(), 1u);
	const FVector2D NorthMiddle = North->GetCachedGeometry().GetLocalSize() * 0.5;
	ASSERT_EQ(Arrow[0]->GetPoints().Num(), 3);
	// The middle point is the arrow's tip, 9 above the centre. One line element, so this mark has
	// no dark outline.
	EXPECT_TRUE(Arrow[0]->GetPoints()[1].Equals(NorthMiddle + FVector2D(0.0, -9.0), 0.001));
	ExpectColour(Arrow[0]->GetTint(), Light, "north arrow");

	// Selecting the arrival quest rings its turn-in person: 33 points at 28.
	Panel->SelectQuest(FName(TEXT("q_dezazar_arrival")));
	// Selecting changes the marks, but the elements change with the next paint.
	Map.Game.Frame();
	const std::vector<const FSlateDrawElement*> Ringed =
	    In(Map.Elements(), Picture, FSlateDrawElement::ET_Lines);
	// Two lines for the ring and two for the chevron. The ring is painted first, so it is index 0
	// and 1 and lies under the chevron.
	ASSERT_EQ(Ringed.size(), 4u);
	const FSlateDrawElement& Ring = *Ringed[0];
	// 33 points make 32 segments, the last point closing the circle at the first.
	ASSERT_EQ(Ring.GetPoints().Num(), 33);
	EXPECT_FLOAT_EQ(Ring.GetThickness(), 7.0f);
	EXPECT_FLOAT_EQ(Ringed[1]->GetThickness(), 3.0f);
	for (const FVector2D& Point : Ring.GetPoints())
	{
		EXPECT_NEAR((Point - At(6100.0, 2560.0)).Size(), 28.0, 0.001);
	}
	EXPECT_EQ(Shown(Panel, TEXT("DetailWhere")), "Handed in to Halla Tideward, marked on the map.");
	// The journal tab paints nothing over the panel.
	Panel->ShowTab(EVandrelMapTab::Journal);
	Map.Game.Frame();
	EXPECT_TRUE(In(Map.Elements(), Picture, FSlateDrawElement::ET_Lines).empty());
	Panel->CloseMap();
}

TEST(VandrelMapPanel, TheCaptureSwitchesStubTheJournalAndTheLevelAndTheOpenLineSaysSo)
{
	// Quests counts the whole journal and Rows the active list. SOON holds 3 quests and shows
	// none, as all are handed in; its log line says 1 because it counts the stub before the
	// bundle's two are added. The value is accepted in capitals and repeated as written.
	const struct
	{
		const TCHAR* Switches;
		int32 Level;
		int32 Quests;
		int32 Rows;
		const char* Stub; // empty: no stub line
	} Cases[] = {
	    {TEXT(""), 8, 2, 2, ""},
	    {TEXT("-VandrelMapMarks=offer"), 1, 0, 0,
	     "-VandrelMapMarks=offer stubs a level-1 character holding 0 quest(s)"},
	    // The arrival completed, then what the bundle offers at level 3 handed
	    // in: q_done_long_ago and q_left_behind (the repeatable hides stay).
	    {TEXT("-VandrelMapMarks=SOON"), 3, 3, 0,
	     "-VandrelMapMarks=SOON stubs a level-3 character holding 1 quest(s)"},
	    {TEXT("-VandrelMapMarks=other"), 8, 2, 2,
	     "-VandrelMapMarks=other stubs a level-8 character holding 2 quest(s)"},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Str(Case.Switches));
		// Must stand before the panel opens, as the switches are read for the staged panel. It is
		// made anew in each round, so that one case's switch does not reach the next.
		const FCommandLineFor Line(Case.Switches);
		FMapGame Map;
		UVandrelMapWidget* Panel = Map.Open(true, EVandrelMapTab::WorldMap);
		ASSERT_NE(Panel, nullptr);
		EXPECT_EQ(Panel->GetPreviewLevel(), Case.Level);
		EXPECT_EQ(Panel->GetJournal().Quests.Num(), Case.Quests);
		EXPECT_EQ(Panel->GetQuestRows().Num(), Case.Rows);
		// Tests for an empty string: cases without a stub line skip this check.
		if (*Case.Stub != 0)
		{
			EXPECT_EQ(Map.Game.CountUILines(Map.Line(Panel, Case.Stub)), 1) << Map.Game.CountUILines("");
		}
		// The legend count is taken from the panel, so this line checks that the log agrees with
		// the panel and not that the number is right.
		const std::string Ready =
		    "map screen ready for " + Str(Map.Game.Controller->GetName()) + " on the WORLD MAP tab -- " +
		    std::to_string(Case.Rows) + " quest row(s), " + std::to_string(Panel->GetLegendKinds().Num()) +
		    " legend row(s), the zone's map facts read (preview: the facts, the pawn, the journal and the "
		    "people's points are stubbed; the names are the bundle's and the region the catalogue's)";
		EXPECT_EQ(Map.Game.CountUILines(Map.Line(Panel, Ready)), 1);
		EXPECT_EQ(Map.Game.CountUILines(Map.Line(Panel, "map region dezazar -- 'Dezazar' 'Levels 5-12'")), 1);
		// The player state holds the character c-map, yet a staged panel goes by its own key.
		EXPECT_EQ(Panel->CharacterKey(), "preview");
		Panel->CloseMap();
	}
}

TEST(VandrelMapPanel, AStagedDisplayOpensThePanelItsSwitchNamesOnTheListItsQuestLogStubNames)
{
	FMapGame Map;
	UClass* HudClass = StaticLoadClass(UUserWidget::StaticClass(), nullptr,
	                                   TEXT("/Game/UI/WBP_VandrelHud.WBP_VandrelHud_C"));
	{
		// Both switches hold inside this block. The block ends before the next one is set, so the
		// second display does not see them.
		const FCommandLineFor Line(TEXT("-VandrelHudPanel=journal -VandrelQuestLogPreview=completed"));
		UVandrelHudWidget* Hud = UVandrelHudWidget::OpenHud(Map.Game.Controller, HudClass, true);
		ASSERT_NE(Hud, nullptr);
		// The display opens the panel its switch names by itself; the test presses no key.
		Map.Game.Frame(2);
		UVandrelMapWidget* Panel = Cast<UVandrelMapWidget>(Hud->GetOpenPanelWidget());
		ASSERT_NE(Panel, nullptr);
		EXPECT_EQ(Hud->GetOpenPanel(), EVandrelPanel::Journal);
		EXPECT_EQ(Panel->GetTab(), EVandrelMapTab::Journal);
		EXPECT_TRUE(Panel->IsShowingCompleted());
		// The stub holds two quests, and one of them is completed.
		EXPECT_EQ(RowNames(Panel), (std::vector<std::string>{"What the Tide Left"}));
		// Both tabs share one list block and one detail column, which move between the tabs'
		// holders. A holder's content therefore shows where they are now.
		EXPECT_EQ(Child<USizeBox>(Panel, TEXT("JournalListHolder"))->GetContent(),
		          Panel->WidgetTree->FindWidget(FName(TEXT("QuestListBlock"))));
		EXPECT_EQ(Child<USizeBox>(Panel, TEXT("JournalDetailHolder"))->GetContent(),
		          Panel->WidgetTree->FindWidget(FName(TEXT("DetailColumn"))));
		EXPECT_EQ(Map.Game.CountUILines(
		              Map.Line(Panel, "-VandrelQuestLogPreview=completed stubs 2 quest(s) in the journal")),
		          1);
		// The first panel is closed before a second display is opened on the same controller.
		Hud->CloseOpenPanel(EVandrelPanel::Journal);
	}

	// A value that names no panel opens nothing.
	const FCommandLineFor Bag(TEXT("-VandrelHudPanel=Bag"));
	UVandrelHudWidget* Other = UVandrelHudWidget::OpenHud(Map.Game.Controller, HudClass, true);
	Map.Game.Frame();
	// The value is refused with a warning, and the display itself still opens.
	EXPECT_EQ(Other->GetOpenPanel(), EVandrelPanel::None);
	EXPECT_EQ(
	    Map.Game.CountUILines("Warning: " + Str(Other->GetName()) +
	                          ": -VandrelHudPanel=Bag names no panel the preview opens. Try Map or Journal."),
	    1);
}

TEST(VandrelMapPanel, AZoneWithoutMapFactsShowsItsSentenceAndDrawsNothingOverThePicture)
{
	FMapGame Map(false);
	// Not staged, so the facts have to come from the world, and this one has none.
	UVandrelMapWidget* Panel = Map.Open(false, EVandrelMapTab::WorldMap);
	ASSERT_NE(Panel, nullptr);
	EXPECT_FALSE(Panel->AreFactsRead());
	EXPECT_EQ(
	    Map.Game.CountUILines("Warning: " + Str(Panel->GetName()) +
	                          ": this zone carries no VN_ZoneFacts with all four map tags; the tab draws no "
	                          "picture"),
	    1);
	EXPECT_EQ(Shown(Panel, TEXT("MapEmptyText")), "This place carries no map.");
	// Hidden and not Collapsed: the picture draws nothing but keeps its room in the layout.
	EXPECT_EQ(Child<UImage>(Panel, TEXT("MapPicture"))->GetVisibility(), ESlateVisibility::Hidden);
	EXPECT_TRUE(Panel->GetMarks().IsEmpty());
	EXPECT_TRUE(Panel->GetLegendKinds().IsEmpty());
	EXPECT_TRUE(IsCollapsed(Panel, TEXT("LegendRow0")));
	EXPECT_TRUE(IsCollapsed(Panel, TEXT("ScaleBarBox")));
	// The label is emptied instead of collapsed, so it reads "" while the bar's box is collapsed.
	EXPECT_EQ(Shown(Panel, TEXT("ScaleLabel")), "");
	const TArray<FSlateDrawElement>& All = Map.Elements();
	// The north arrow depends on the facts as well: without them no direction on the picture is
	// known.
	EXPECT_TRUE(In(All, Child<USizeBox>(Panel, TEXT("NorthMark")), FSlateDrawElement::ET_Lines).empty());
	EXPECT_TRUE(In(All, Child<UImage>(Panel, TEXT("MapPicture")), FSlateDrawElement::ET_Lines).empty());
	const std::string Ready =
	    "map screen ready for " + Str(Map.Game.Controller->GetName()) +
	    " on the WORLD MAP tab -- 0 quest row(s), 0 legend row(s), NO map facts, so no picture";
	EXPECT_EQ(Map.Game.CountUILines(Map.Line(Panel, Ready)), 1);
	// The zone's region before the catalogue has brought it.
	EXPECT_GE(Map.Game.CountUILines(
	              Map.Line(Panel, "map region None -- '' '' (the catalogue has not brought the row yet)")),
	          1);
	Panel->CloseMap();

	// The region line follows the catalogue; an upside-down band shows none.
	for (const auto& [Min, Max, Band] : std::vector<std::tuple<int32, int32, std::string>>{
	         {5, 5, "Level 5"}, {5, 12, "Levels 5-12"}, {12, 5, "<collapsed>"}})
	{
		// The catalogue changes before the panel opens, so each round reads its own band. Equal
		// ends give one level, 5 to 12 a range, and 12 to 5 hides the band while the name stays.
		Map.Catalogue(Min, Max);
		UVandrelMapWidget* Staged = Map.Open(true, EVandrelMapTab::WorldMap);
		EXPECT_EQ(Shown(Staged, TEXT("RegionName")), "Dezazar");
		EXPECT_EQ(Shown(Staged, TEXT("RegionBand")), Band);
		Staged->CloseMap();
	}
}

TEST(VandrelMapPanel, AZoneWithMapFactsMarksThePawnAndThePeopleItJudgesEveryFrame)
{
	FMapGame Map;
	// The journal is set before the panel opens, so that the first judging of the marks already
	// knows the quests.
	Map.State->SetJournal(FiveQuests());
	ATargetPoint* Facts = Map.Game.World->SpawnActor<ATargetPoint>();
	// All four tags are needed for the facts to count as read. With north at yaw 90 the world's +Y
	// points up on the picture and +X to the left; 24000 uu span its width around the centre 0,0.
	Facts->Tags = {FName(TEXT("north_yaw:90")), FName(TEXT("map_extent_uu:24000")),
	               FName(TEXT("map_centre_uu:0,0")),
	               FName(TEXT("minimap:/Game/UI/Art/T_People_savfolk.T_People_savfolk"))};
	const auto Person = [&Map](const TCHAR* Id, const FVector& Where)
	{
		FVandrelNpcDefinition Row;
		// EXPECT, because ASSERT cannot return from a function that has a result; this one gives
		// back the actor.
		EXPECT_TRUE(Map.Game.Content->FindNpc(FName(Id), Row));
		AVandrelNpc* Npc = Map.Game.World->SpawnActor<AVandrelNpc>(AVandrelNpc::StaticClass());
		// The content row gives the actor its identity, by which the panel matches it to the
		// quests' turn-in people.
		Npc->InitialiseFromContent(Row);
		Npc->SetActorLocation(Where);
		return Npc;
	};
	Person(TEXT("npc_harbourmaster"), FVector(6100.0, 2560.0, 0.0));
	// Far past the picture's edge: known to the detail, never marked.
	Person(TEXT("npc_tracker"), FVector(60000.0, 0.0, 0.0));
	// X is set to -500 and the height is kept, so the pawn is off the middle and its mark can be
	// told from a default.
	Map.Game.Pawn->SetActorLocation(FVector(-500.0, 0.0, Map.Game.Pawn->GetActorLocation().Z));
	Map.Game.Controller->SetControlRotation(FRotator(0.0, 30.0, 0.0));

	UVandrelMapWidget* Panel = Map.Open(false, EVandrelMapTab::WorldMap);
	ASSERT_NE(Panel, nullptr);
	EXPECT_TRUE(Panel->AreFactsRead());
	const UImage* Picture = Child<UImage>(Panel, TEXT("MapPicture"));
	EXPECT_EQ(Picture->GetVisibility(), ESlateVisibility::Visible);
	EXPECT_NE(Picture->GetBrush().GetResourceObject(), nullptr);
	EXPECT_EQ(Shown(Panel, TEXT("MapEmptyText")), "<collapsed>");
	// Heading is view yaw minus north yaw: 30 - 90 = -60.
	EXPECT_NEAR(Panel->GetPlayerHeading(), -60.0f, 0.001f);
	ASSERT_EQ(Panel->GetPeople().Num(), 2);
	const TArray<FVandrelMapMark>& Marks = Panel->GetMarks();
	// Two people are known, but the tracker lies off the picture: one person's mark and the
	// player's make two. The player comes last, as the checks with Last() below expect.
	ASSERT_EQ(Marks.Num(), 2);
	EXPECT_EQ(Marks[0].Kind, EKind::QuestTurnIn);
	// A place 6100 along +X lies left of the middle at 0.2458, and 2560 along +Y lies above it at
	// 0.3933.
	EXPECT_TRUE(Marks[0].Uv.Equals(FVector2D(0.5 - 6100.0 / 24000.0, 0.5 - 2560.0 / 24000.0), 0.0001));
	EXPECT_EQ(Marks[1].Kind, EKind::Player);
	// 598.958 / 1150 is 0.52083, the same as 0.5 + 500 / 24000: minus 500 on X lies to the right.
	EXPECT_TRUE(Marks[1].Uv.Equals(FVector2D(598.958 / 1150.0, 0.5), 0.0001));
	EXPECT_EQ(
	    Map.Game.CountUILines(Map.Line(
	        Panel, "map marks judged on content version 89 at level 8 -- 2 person(s), 1 quest mark(s)")),
	    1);

	// The pawn walks: the next frame's marks follow it.
	Map.Game.Pawn->SetActorLocation(FVector(0.0, 0.0, Map.Game.Pawn->GetActorLocation().Z));
	// No event tells the panel that the pawn moved; its marks are worked out again with the frame.
	Map.Game.Frame();
	EXPECT_TRUE(Panel->GetMarks().Last().Uv.Equals(FVector2D(0.5, 0.5), 0.0001));
	// The arrival's turn-in person is gathered and ringed; the tracker, off
	// the picture, is still known by name.
	Panel->SelectQuest(FName(TEXT("q_dezazar_arrival")));
	// Read without a Frame in between: a selection judges the marks again at once.
	EXPECT_TRUE(Panel->GetMarks()[0].bHighlight);
	EXPECT_EQ(Shown(Panel, TEXT("DetailWhere")), "Handed in to Halla Tideward, marked on the map.");
	Panel->SelectQuest(FName(TEXT("q_dezazar_wolves")));
	// The wolves quest is handed in to someone else, so the harbourmaster's mark loses its ring.
	EXPECT_FALSE(Panel->GetMarks()[0].bHighlight);
	EXPECT_EQ(Shown(Panel, TEXT("DetailWhere")), "Handed in to Vessa, marked on the map.");
	Panel->CloseMap();
}

TEST(VandrelMapPanel, TheJournalListsDetailsAndTracksFiveQuests)
{
	FMapGame Map;
	Map.State->SetJournal(FiveQuests());
	UVandrelMapWidget* Panel = Map.Open(false, EVandrelMapTab::Journal);
	ASSERT_NE(Panel, nullptr);
	EXPECT_EQ(Panel->CharacterKey(), "c-map");
	// Two of five: the completed, the abandoned and the nameless quest are left out.
	EXPECT_EQ(RowNames(Panel), (std::vector<std::string>{"What the Tide Left", "Too Many Deer"}));
	EXPECT_EQ(Shown(Panel, TEXT("QuestEmptyText")), "<collapsed>");
	// Opening selects nothing by itself, so the detail and its track button stay collapsed.
	EXPECT_EQ(Panel->GetSelectedRow(), -1);
	EXPECT_TRUE(IsCollapsed(Panel, TEXT("DetailScroll")));
	EXPECT_TRUE(IsCollapsed(Panel, TEXT("DetailTrackButton")));

	// A row's click through the viewport selects its quest.
	Map.Click(Panel->GetRowPool()[1]->RowButton);
	EXPECT_EQ(Panel->GetSelectedRowQuestId(), FName(TEXT("q_dezazar_wolves")));
	// Shown but not in the way of the pointer, so the row's button under it still gets the clicks.
	EXPECT_EQ(Panel->GetRowPool()[1]->RowSelected->GetVisibility(), ESlateVisibility::HitTestInvisible);

	// A ready quest: a gold "?", its "where" line (nobody in sight in a zone
	// without a map), 1,500 experience and no money.
	Panel->SelectQuest(FName(TEXT("q_dezazar_arrival")));
	EXPECT_EQ(Panel->GetSelectedRowQuestId(), FName(TEXT("q_dezazar_arrival")));
	// The selection is also written to the player's quest-log state, from which a reopened panel
	// takes it.
	EXPECT_EQ(Map.Log()->GetSelectedQuest(), FName(TEXT("q_dezazar_arrival")));
	EXPECT_EQ(Shown(Panel, TEXT("DetailQuestName")), "What the Tide Left");
	// Three blocks stand for the three colours and one of them shows; the others are collapsed.
	EXPECT_EQ(Shown(Panel, TEXT("DetailMarkGold")), "?");
	EXPECT_EQ(Shown(Panel, TEXT("DetailMarkGrey")), "<collapsed>");
	EXPECT_EQ(Shown(Panel, TEXT("DetailMarkBlue")), "<collapsed>");
	EXPECT_EQ(Shown(Panel, TEXT("DetailNext")), "Bring the fibre back.");
	EXPECT_EQ(Shown(Panel, TEXT("DetailWhere")),
	          "Halla Tideward is not in sight, so the map does not mark them.");
	EXPECT_EQ(Shown(Panel, TEXT("DetailSummary")), "Cut reed for the harbour.");
	const UHorizontalBox* Figures = Child<UHorizontalBox>(Panel, TEXT("DetailRewardFigures"));
	// Money of zero gets no figure, so Experience is the one child.
	ASSERT_EQ(Figures->GetChildrenCount(), 1);
	std::vector<std::string> Figure;
	TextsIn(Figures->GetChildAt(0), Figure);
	EXPECT_EQ(Figure, (std::vector<std::string>{"Experience", "1,500"}));
	EXPECT_FALSE(IsCollapsed(Panel, TEXT("DetailRewardsPanel")));
	// Quests are tracked until the player untracks them, so the button first offers to stop.
	EXPECT_EQ(Shown(Panel, TEXT("DetailTrackButtonLabel")), "UNTRACK");
	// Its reward tile's card opens once the pointer has rested 0.25 s on it.
	UVandrelRewardTiles* Tiles = Panel->GetRewardTiles();
	ASSERT_EQ(Tiles->GetTiles().Num(), 1);
	// The tiles were made by the selection above; a frame is needed before they have a place on
	// screen.
	Map.Game.Frame();
	const FGeometry& Tile = Tiles->GetTiles()[0]->GetCachedGeometry();
	const FVector2D OnTile = Tile.GetAbsolutePosition() + Tile.GetAbsoluteSize() * 0.5;
	Map.Game.App().SetCursorPos(OnTile);
	Map.Game.App().ProcessMouseMoveEvent(Map.Game.App().MakePointerEvent(OnTile));
	// Read right after the move, so it marks the start of the rest. The 1e-9 further down allows
	// for rounding in the difference.
	const double Rested = FPlatformTime::Seconds();
	ASSERT_EQ(Tiles->GetPendingIndex(), 0);
	// The result is not used, as the next check fails if the card never came; 600 is the limit
	// that ends the wait.
	Map.Game.Driver.StepUntil([Tiles] { return Tiles->GetShownIndex() == 0; }, 600);
	EXPECT_EQ(Tiles->GetShownIndex(), 0);
	EXPECT_GE(FPlatformTime::Seconds() - Rested, 0.25 - 1e-9);
	EXPECT_LT(FPlatformTime::Seconds() - Rested, 0.5);

	// In progress: a grey "?"; paying nothing collapses the rewards.
	Panel->SelectQuest(FName(TEXT("q_dezazar_wolves")));
	EXPECT_EQ(Shown(Panel, TEXT("DetailMarkGrey")), "?");
	EXPECT_EQ(Shown(Panel, TEXT("DetailMarkGold")), "<collapsed>");
	EXPECT_EQ(Shown(Panel, TEXT("DetailNext")), "Thin the herd where it has stripped the reed.");
	EXPECT_TRUE(IsCollapsed(Panel, TEXT("DetailRewardsPanel")));
	const UVerticalBox* Steps = Child<UVerticalBox>(Panel, TEXT("DetailStepList"));
	ASSERT_EQ(Steps->GetChildrenCount(), 3);
	// A step's row holds its tick mark first and its text second. The lambda looks the row up at
	// each call, so it still works after another quest has refilled the list.
	const auto Ticked = [Steps](int32 Index) {
		return Cast<UVandrelTickMark>(Cast<UHorizontalBox>(Steps->GetChildAt(Index))->GetChildAt(0))->bTicked;
	};
	EXPECT_TRUE(Ticked(0));
	// The kill step stands at 1 of 6, so it is not ticked.
	EXPECT_FALSE(Ticked(1));
	EXPECT_EQ(Str8(Cast<UTextBlock>(Cast<UHorizontalBox>(Steps->GetChildAt(1))->GetChildAt(1))->GetText()),
	          "Thin the herd where it has stripped the reed. (1/6)");

	// UNTRACK through the viewport: the caption, the row's tick and the saved entry.
	Map.Click(Child<UButton>(Panel, TEXT("DetailTrackButton")));
	EXPECT_EQ(Shown(Panel, TEXT("DetailTrackButtonLabel")), "TRACK");
	// Pool index 1 is Too Many Deer, the quest untracked by the click; row 0 must keep its tick.
	EXPECT_FALSE(Panel->GetRowPool()[1]->RowTracked->bTicked);
	EXPECT_TRUE(Panel->GetRowPool()[0]->RowTracked->bTicked);
	// What is saved are the untracked quests, written as character key, colon, quest id, so that
	// characters do not share choices. Clicking again tracks the quest once more.
	ASSERT_EQ(Map.Log()->GetUntrackedQuests().Num(), 1);
	EXPECT_EQ(Str(Map.Log()->GetUntrackedQuests()[0]), "c-map:q_dezazar_wolves");
	Map.Click(Child<UButton>(Panel, TEXT("DetailTrackButton")));
	EXPECT_EQ(Shown(Panel, TEXT("DetailTrackButtonLabel")), "UNTRACK");
	EXPECT_TRUE(Panel->GetRowPool()[1]->RowTracked->bTicked);

	// A completed quest from the ACTIVE list switches lists; its detail has no
	// mark, no "where" line, no TRACK, "Completed" and every step ticked.
	Panel->SelectQuest(FName(TEXT("q_done_long_ago")));
	EXPECT_TRUE(Panel->IsShowingCompleted());
	EXPECT_EQ(RowNames(Panel), (std::vector<std::string>{"Done Long Ago"}));
	EXPECT_TRUE(IsCollapsed(Panel, TEXT("DetailMarks")));
	EXPECT_EQ(Shown(Panel, TEXT("DetailWhere")), "<collapsed>");
	EXPECT_TRUE(IsCollapsed(Panel, TEXT("DetailTrackButton")));
	EXPECT_EQ(Shown(Panel, TEXT("DetailNext")), "Completed");
	// The step itself is stored as 0 of 1 and not done, so this tick comes from the quest being
	// completed.
	EXPECT_TRUE(Ticked(0));
	EXPECT_EQ(Panel->GetRowPool()[0]->RowTitleDone->GetVisibility(), ESlateVisibility::HitTestInvisible);
	// The list shrank from two rows to one; the spare row widget is kept in the pool and
	// collapsed.
	EXPECT_EQ(Panel->GetRowPool()[1]->GetVisibility(), ESlateVisibility::Collapsed);
	// An id the journal does not hold changes nothing.
	Panel->SelectQuest(FName(TEXT("q_nobody_has_this")));
	EXPECT_EQ(Panel->GetSelectedRowQuestId(), FName(TEXT("q_done_long_ago")));

	// Reopening comes back on the same quest and list.
	Panel->CloseMap();
	Map.Game.Frame();
	UVandrelMapWidget* Again = Map.Open(false, EVandrelMapTab::Journal);
	// This is a new panel, so list and selection come from the quest-log state that outlived the
	// first one.
	EXPECT_TRUE(Again->IsShowingCompleted());
	EXPECT_EQ(Again->GetSelectedRowQuestId(), FName(TEXT("q_done_long_ago")));

	// A journal update completing the selected active quest leaves none selected.
	Again->SelectQuest(FName(TEXT("q_dezazar_wolves")));
	// Choosing an active quest from the COMPLETED list switches back, which the next step needs as
	// its start.
	ASSERT_FALSE(Again->IsShowingCompleted());
	FVandrelJournalSnapshot Finished = FiveQuests(2);
	// Index 3 is Too Many Deer, the quest now selected.
	Finished.Quests[3].State = FName(TEXT("completed"));
	Map.State->SetJournal(Finished);
	// The panel stays on the ACTIVE list and drops the selection; it does not follow the quest to
	// the other list, nor pick the row that is left.
	EXPECT_EQ(Again->GetSelectedRow(), -1);
	EXPECT_TRUE(IsCollapsed(Again, TEXT("DetailScroll")));
	EXPECT_EQ(RowNames(Again), (std::vector<std::string>{"What the Tide Left"}));

	// Without a display the unlit tab switches at once, the lit one not at all.
	Again->HandleJournalTabClicked();
	EXPECT_EQ(Again->GetTab(), EVandrelMapTab::Journal);
	Again->HandleMapTabClicked();
	EXPECT_EQ(Again->GetTab(), EVandrelMapTab::WorldMap);
	// The shared list block has moved back into the map tab's holder, and the detail column goes
	// with it.
	EXPECT_EQ(Child<USizeBox>(Again, TEXT("MapListHolder"))->GetContent(),
	          Again->WidgetTree->FindWidget(FName(TEXT("QuestListBlock"))));
	EXPECT_EQ(Child<USizeBox>(Again, TEXT("MapDetailHolder"))->GetContent(),
	          Again->WidgetTree->FindWidget(FName(TEXT("DetailColumn"))));
	EXPECT_TRUE(IsCollapsed(Again, TEXT("JournalBody")));

	// Empty lists say their sentences.
	Map.State->SetJournal(FVandrelJournalSnapshot());
	// The sentence belongs to the list shown: ACTIVE and COMPLETED have one each.
	EXPECT_EQ(Shown(Again, TEXT("QuestEmptyText")), "No quests held. Walk up to somebody.");
	Again->HandleCompletedListClicked();
	EXPECT_EQ(Shown(Again, TEXT("QuestEmptyText")), "Nothing finished yet.");
	Again->CloseMap();
}

TEST(VandrelMapPanel, ARepeatableQuestReadyToHandInWearsTheBlueSign)
{
	FMapGame Map;
	FVandrelJournalSnapshot Journal;
	// The first quest is gathered in full, 3 of 3, with the delivery left, so it is ready. Its
	// bundle row is repeatable, which turns the sign blue instead of gold. The second stands at 1
	// of 3 and has no row in the bundle, so it gets grey and no turn-in person.
	Journal.Quests = {Quest(TEXT("q_marsh_hides"), TEXT("Hides for the racks"), TEXT("active"),
	                        {VandrelTalkPreview::JournalStep(1, TEXT("gather"), TEXT("Bring marsh hides."),
	                                                         TEXT("mat_marsh_hide"), 3, 3, true),
	                         VandrelTalkPreview::JournalStep(2, TEXT("deliver"), TEXT("Hand them over."),
	                                                         TEXT("npc_harbourmaster"), 0, 1, false)}),
	                  Quest(TEXT("q_marsh_hides_again"), TEXT("Hides again"), TEXT("active"),
	                        {VandrelTalkPreview::JournalStep(1, TEXT("gather"), TEXT("Bring marsh hides."),
	                                                         TEXT("mat_marsh_hide"), 1, 3, false)})};
	Journal.Version = 1;
	Map.State->SetJournal(Journal);
	UVandrelMapWidget* Panel = Map.Open(false, EVandrelMapTab::Journal);
	ASSERT_NE(Panel, nullptr);
	Panel->SelectQuest(FName(TEXT("q_marsh_hides")));
	EXPECT_EQ(Shown(Panel, TEXT("DetailMarkBlue")), "?");
	EXPECT_EQ(Shown(Panel, TEXT("DetailMarkGold")), "<collapsed>");
	// Without its definition a quest has no turn-in person the map can show.
	Panel->SelectQuest(FName(TEXT("q_marsh_hides_again")));
	EXPECT_EQ(Shown(Panel, TEXT("DetailMarkGrey")), "?");
	EXPECT_EQ(Shown(Panel, TEXT("DetailWhere")), "The map cannot show where this quest is handed in.");
	Panel->CloseMap();
}

TEST(VandrelMapPanel, TheDisplaysKeysOpenSwitchAndCloseItAndItsClicksGoThroughTheDisplay)
{
	FMapGame Map;
	Map.State->SetJournal(FiveQuests());
	UVandrelHudWidget* Hud = Map.Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	// Cursor mode is on before the panel opens, so closing must give back just that.
	Map.Game.Controller->EnterCursorMode();
	Map.Game.Frame();

	Map.Game.Press(EKeys::M);
	UVandrelMapWidget* Panel = Cast<UVandrelMapWidget>(Hud->GetOpenPanelWidget());
	ASSERT_NE(Panel, nullptr);
	EXPECT_EQ(Hud->GetOpenPanel(), EVandrelPanel::Map);
	EXPECT_EQ(Panel->GetViewportZOrder(), 1000);
	EXPECT_EQ(Panel->GetTab(), EVandrelMapTab::WorldMap);
	EXPECT_TRUE(Map.Game.Controller->GetInputMode().bHideCursorDuringCapture);
	// Kept as a pointer to show that one and the same block moves between the holders and is not
	// built again.
	const UWidget* List = Panel->WidgetTree->FindWidget(FName(TEXT("QuestListBlock")));
	EXPECT_EQ(Child<USizeBox>(Panel, TEXT("MapListHolder"))->GetContent(), List);

	// The journal key switches the one panel in place.
	Map.Game.Press(EKeys::J);
	// The same widget stays up while the display changes which panel it counts as open.
	EXPECT_EQ(Hud->GetOpenPanelWidget(), Panel);
	EXPECT_EQ(Hud->GetOpenPanel(), EVandrelPanel::Journal);
	EXPECT_EQ(Panel->GetTab(), EVandrelMapTab::Journal);
	EXPECT_EQ(Child<USizeBox>(Panel, TEXT("JournalListHolder"))->GetContent(), List);
	EXPECT_EQ(Child<USizeBox>(Panel, TEXT("JournalDetailHolder"))->GetContent(),
	          Panel->WidgetTree->FindWidget(FName(TEXT("DetailColumn"))));

	// The lit tab does nothing; the other goes through the display.
	const int32 Switches =
	    Map.Game.CountUILines("Log: " + Str(Hud->GetName()) +
	                          ": map asked for with the log frame open -> the tab switched in place");
	Map.Click(Child<UButton>(Panel, TEXT("JournalTabButton")));
	// The lit tab's click must not reach the display; the line count below would otherwise grow by
	// more than one.
	EXPECT_EQ(Panel->GetTab(), EVandrelMapTab::Journal);
	Map.Click(Child<UButton>(Panel, TEXT("MapTabButton")));
	EXPECT_EQ(Panel->GetTab(), EVandrelMapTab::WorldMap);
	EXPECT_EQ(Hud->GetOpenPanel(), EVandrelPanel::Map);
	// Compared with the count taken before the two clicks, so lines from the key presses do not
	// matter.
	EXPECT_EQ(Map.Game.CountUILines("Log: " + Str(Hud->GetName()) +
	                                ": map asked for with the log frame open -> the tab switched in place"),
	          Switches + 1);
	EXPECT_EQ(Child<USizeBox>(Panel, TEXT("MapListHolder"))->GetContent(), List);

	// The X closes it through the display, giving back the cursor mode.
	Map.Click(Child<UButton>(Panel, TEXT("CloseButton")));
	// The widget and the display must agree: the panel is closed, and the display no longer counts
	// one as open.
	EXPECT_FALSE(Panel->IsOpen());
	EXPECT_EQ(Hud->GetOpenPanel(), EVandrelPanel::None);
	EXPECT_TRUE(Map.Game.Controller->IsInCursorMode());

	// Escape closes it and gives the input back as it was at opening.
	const struct
	{
		// bCursorMode and bCursor set up the controller before opening. The input flags and Given
		// are what closing must leave and log.
		bool bCursorMode;
		bool bCursor;
		bool bGameInput;
		bool bUIInput;
		const char* Given;
	} Modes[] = {{true, true, true, true, "cursor mode"},
	             {false, true, false, true, "UI-only input with the cursor"},
	             {false, false, true, false, "game-only input"}};
	// In the second mode the controller is game-only with the cursor showing, yet closing gives
	// UI-only input. The visible cursor decides what is given back, and not the input mode found.
	for (const auto& Mode : Modes)
	{
		if (Mode.bCursorMode)
		{
			Map.Game.Controller->EnterCursorMode();
		}
		else
		{
			// All three are set in each round, because the round before has left its own flag,
			// mode and cursor.
			Map.Game.Controller->ClearCursorModeFlag();
			Map.Game.Controller->SetInputMode(FInputModeGameOnly());
			Map.Game.Controller->bShowMouseCursor = Mode.bCursor;
		}
		Map.Game.Frame();
		// Opened through the display and not directly, so that Escape closes it by the same path.
		ASSERT_EQ(Hud->TogglePanel(EVandrelPanel::Journal, false), EVandrelPanelToggleOutcome::OpenRequested);
		UVandrelMapWidget* Open = Cast<UVandrelMapWidget>(Hud->GetOpenPanelWidget());
		ASSERT_NE(Open, nullptr);
		Map.Game.Frame();
		Map.Game.Press(EKeys::Escape);
		EXPECT_FALSE(Open->IsOpen());
		EXPECT_EQ(Hud->GetOpenPanel(), EVandrelPanel::None);
		EXPECT_EQ(Map.Game.Controller->IsInCursorMode(), Mode.bCursorMode);
		EXPECT_EQ(Map.Game.Controller->bShowMouseCursor, Mode.bCursor);
		EXPECT_EQ(Map.Game.Controller->GetInputMode().bGameInput, Mode.bGameInput);
		EXPECT_EQ(Map.Game.Controller->GetInputMode().bUIInput, Mode.bUIInput);
		EXPECT_EQ(
		    Map.Game.CountUILines(Map.Line(Open, std::string("map closed, ") + Mode.Given + " given back")),
		    1);
	}
}

TEST(VandrelMapPanel, TheHoverCardShowsOnceAfterItsRestAndIsHiddenAndRemoved)
{
	FMapGame Map;
	UVandrelMapWidget* Panel = Map.Open(true, EVandrelMapTab::WorldMap);
	ASSERT_NE(Panel, nullptr);
	// A card of the test's own in one of the panel's boxes.
	UTextBlock* Card = Panel->WidgetTree->ConstructWidget<UTextBlock>();
	UVerticalBox* Holder = Child<UVerticalBox>(Panel, TEXT("DetailStepList"));
	Holder->AddChild(Card);
	// Starts collapsed, so a visible card later can have come from Update alone.
	Card->SetVisibility(ESlateVisibility::Collapsed);
	FSlateApplication& App = Map.Game.App();
	// The card is placed at the mouse, so the cursor needs a known position in the viewport.
	App.SetCursorPos(FVector2D(400.0, 300.0));
	App.ProcessMouseMoveEvent(App.MakePointerEvent(FVector2D(400.0, 300.0)));
	Map.Game.Frame();

	// The record is used on its own here: the test writes its fields and passes the time in by
	// hand, so no real waiting is needed.
	FVandrelMapHoverCard Hover;
	Hover.Card = Card;
	EXPECT_FALSE(Hover.Update(Map.Game.Controller, 10.0)) << "nothing hovered";
	Hover.HoveredMark = 2;
	// With the hover begun at 10.0, 10.2499 is too early and 10.25 is enough: the rest time of
	// 0.25 is inclusive.
	Hover.HoverBegan = 10.0;
	EXPECT_FALSE(Hover.Update(Map.Game.Controller, 10.2499));
	EXPECT_EQ(Card->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_TRUE(Hover.Update(Map.Game.Controller, 10.25));
	EXPECT_EQ(Hover.ShownMark, 2);
	EXPECT_EQ(Card->GetVisibility(), ESlateVisibility::HitTestInvisible);
	float X = 0.0f;
	float Y = 0.0f;
	ASSERT_TRUE(Map.Game.Controller->GetMousePosition(X, Y));
	EXPECT_TRUE(Card->RenderTransform.Translation.Equals(FVector2D(X, Y), 0.001));
	// Update returns true on the call that shows the card and false while it stays up.
	EXPECT_FALSE(Hover.Update(Map.Game.Controller, 11.0)) << "not twice";

	Hover.Hide();
	EXPECT_EQ(Card->GetVisibility(), ESlateVisibility::Collapsed);
	// Hide leaves the card in its box and forgets which mark it showed; -1 stands for none.
	EXPECT_EQ(Hover.ShownMark, -1);
	Hover.Remove();
	EXPECT_EQ(Card->GetParent(), nullptr);
	// After Remove the card is out of its parent and the record lets go of it, so a later Update
	// has nothing to show.
	EXPECT_FALSE(Hover.Card.IsValid());
	EXPECT_EQ(Hover.HoveredMark, -1);
	EXPECT_EQ(Hover.ShownMark, -1);

	// The panel's own card: nothing on the panel hovers a mark, so none shows.
	EXPECT_EQ(Panel->GetHoverCard().HoveredMark, -1);
	EXPECT_EQ(Panel->GetHoverCard().ShownMark, -1);
	Panel->CloseMap();
}
