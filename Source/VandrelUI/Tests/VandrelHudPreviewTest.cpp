// The preview display as the main menu opens it for -VandrelScreen=Hud on the
// menu map at 1920 x 1080, over the local back-end's content bundle: the stub
// plate, bar and chat log in their boxes on the picture, and the state each
// -VandrelHudPreview= value stages (or the error that it names none).

#include "VandrelHudPreview.h"
#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Components/Border.h"
#include "Components/EditableTextBox.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/ProgressBar.h"
#include "Components/TextBlock.h"
#include "Misc/FileHelper.h"
#include "UObject/CoreUObjectDelegates.h"
#include "VandrelContentClient.h"
#include "VandrelFrontEndTestSupport.h"
#include "VandrelHudWidget.h"
#include "VandrelMainMenuWidget.h"
#include "VandrelPictureTestSupport.h"
#include "VandrelPlayerController.h"
#include "VandrelQuestDefinition.h"
#include "VandrelUITestGame.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Opens the preview in a game that is already running and hands back its HUD, or null when the
// world holds no HUD or more than one, so a caller's null check also catches a display opened
// twice. The switches must be on the command line beforehand: each test puts its FCommandLineScope
// above the game.
UVandrelHudWidget* OpenPreviewHud(FVandrelUITestGame& Game, bool bBundle = true)
{
	if (bBundle)
	{
		FString Bundle;
		// EXPECT and not ASSERT, because a fatal assertion returns void and this function returns
		// a pointer. An unreadable bundle is recorded as a failure and the parse goes on with
		// whatever the string holds.
		EXPECT_TRUE(FFileHelper::LoadFileToString(
		    Bundle, *FString(VANDREL_PROJECT_DIR "/backend/content/bundle.json")));
		// Parsed before the broadcast below, so that the content is in the subsystem when the HUD
		// opens and stages its stubs. Passing false for bBundle leaves this out, which is how the
		// last test gets a HUD that has to wait for content.
		VandrelContent::ParseBundle(*Game.GameInstance->GetSubsystem<UVandrelContentClient>(), Bundle);
	}
	// No map is loaded here: announcing the game's present world as a freshly loaded one is what
	// sets the opening off.
	FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(Game.World);
	TArray<UUserWidget*> Found;
	// The last argument turns off the top-level filter, so a HUD nested in another widget is found
	// and counted too.
	UWidgetBlueprintLibrary::GetAllWidgetsOfClass(Game.World, Found, UVandrelHudWidget::StaticClass(), false);
	return Found.Num() == 1 ? Cast<UVandrelHudWidget>(Found[0]) : nullptr;
}

// A block the HUD lacks reads as "<missing>", so a comparison fails with a legible message instead
// of dereferencing null.
std::string Text(const UTextBlock* Block)
{
	return Block != nullptr ? Block->GetText().ToString().ToUtf8() : std::string("<missing>");
}

// The tail of the error for a value that names no state. It begins with a space because the tests
// append it straight after the switch and the value as typed, as in "-VandrelHudPreview=dance
// names no state."
const TCHAR* const UnknownState =
    TEXT(" names no state. Try chat-open, errors, bottom (with an optional :interrupted, :landed or :flash), "
         "farewell or farewell-card, the last two with an optional :<npc_id>, or "
         "talk:<list|two|taker|choice|completed|wares|page>.");
} // namespace

TEST(VandrelHudPreview, TheBaseStubsAreDrawnInThePlateTheBarAndTheChatLog)
{
	// Declared ahead of the log and the game, so the switch is in place before either exists and,
	// locals being destroyed in reverse order, is withdrawn after both are gone.
	VandrelFrontEndTest::FCommandLineScope Line(TEXT("-VandrelScreen=Hud"));
	FVandrelUILog Log;
	FVandrelUITestGame Game(FIntPoint(1920, 1080));
	UVandrelHudWidget* Hud = OpenPreviewHud(Game);
	ASSERT_NE(Hud, nullptr) << Log.Dump();
	Game.Frame(2);
	EXPECT_EQ(Hud->GetPreviewChoice().State, EVandrelHudPreviewState::None);
	EXPECT_EQ(Text(Hud->HudName), "Ilsa Varrow");
	EXPECT_EQ(Text(Hud->HudLevel), "Level 8");
	EXPECT_EQ(Text(Hud->HudHealthFigures), "96 / 120");
	ASSERT_NE(Hud->HudHealthBar, nullptr);
	// 96 of 120 is 0.8, so the bar has to agree with the figures written on it.
	EXPECT_FLOAT_EQ(Hud->HudHealthBar->GetPercent(), 0.8f);
	FVandrelBar Bar;
	ASSERT_TRUE(Hud->GetBar(Bar));
	ASSERT_EQ(Bar.Slots.Num(), 2);
	EXPECT_EQ(Bar.Slots[1].AbilityId, FName(TEXT("vaktare_stand")));
	// The two tiles differ on purpose: a fill put on the wrong tile, or on both, fails one of
	// these lines.
	EXPECT_EQ(Hud->GetTile(1).FillPercent, 100);
	EXPECT_EQ(Hud->GetTile(0).FillPercent, 0);
	// Exactly one such line: staging the stubs a second time would log it again and fail here.
	EXPECT_EQ(
	    Log.Count(Hud->GetName() +
	              TEXT(": hud preview -- the plate's lines, the portrait and slots 0 and 1 are STUBS on the "
	                   "front-end map (slot initials: CB,SF,,,,,,,,,,) and the band is lit and never "
	                   "cleared; this is a capture switch and not what a player would see")),
	    1)
	    << Log.Dump();
	ASSERT_NE(Hud->ChatLine0, nullptr);
	ASSERT_NE(Hud->ChatLine7, nullptr);
	const FString Top = Hud->ChatLine0->GetText().ToString();
	const FString Bottom = Hud->ChatLine7->GetText().ToString();
	EXPECT_NE(Top.Find(TEXT("the hare stew is worth the walk")), INDEX_NONE) << Top.ToUtf8();
	EXPECT_NE(Bottom.Find(TEXT("Oswin has left.")), INDEX_NONE) << Bottom.ToUtf8();
	// The counts add up to the eight blocks, 3 + 1 + 2 + 2. The two quoted texts are read back
	// from the first and last block, so the log is held to what the widgets really show.
	EXPECT_EQ(
	    Log.Count(Hud->GetName() +
	              TEXT(": chat preview -- 8 stubbed lines: zone 3 (1 history), guild 1, whisper 2, system "
	                   "2; the top block reads '") +
	              Top + TEXT("' and the bottom '") + Bottom + TEXT("'")),
	    1)
	    << Log.Dump();
	// With the disc's material the stub marks fall inside its rim and the log
	// counts what was placed; without it the disc is left bare with a warning.
	ASSERT_NE(Hud->HudMinimapDisc, nullptr);
	const float Disc = static_cast<float>(Hud->HudMinimapDisc->GetBrush().ImageSize.X);
	// The number of marks, the scale and the disc's size are taken from the HUD, so they may
	// change freely; the chevron's angle is fixed at -67.2 and must be changed here if the stubbed
	// facing changes.
	const FString Stubbed = FString::Printf(
	    TEXT("%s: hud preview -- the minimap is STUBBED at the origin facing the tower (chevron "
	         "%.1f), %d mark(s) at %g uu a unit on a %g-unit disc"),
	    *Hud->GetName(), -67.2f, Hud->GetMinimapMarks().Num(), Hud->GetMinimapUuPerDiscUnit(), Disc);
	const FString Bare =
	    Hud->GetName() + TEXT(": hud preview -- no minimap material, so the disc is not stubbed");
	// One or the other: the sum is 1 when the disc was stubbed or when it was left bare, and fails
	// when neither line or both were logged.
	EXPECT_EQ(Log.Count(Stubbed) + Log.Warnings(Bare), 1) << Log.Dump();
	for (const FVandrelMinimapMark& Mark : Hud->GetMinimapMarks())
	{
		// Positions are measured from the disc's centre, so the limit is the radius less a 5-unit
		// margin: on a 200-unit disc a mark may lie 95 units out. The last term absorbs float
		// rounding.
		EXPECT_LE(Mark.Position.Size(), Disc * 0.5f - 5.f + 1e-3f);
	}
	// The stubs stay: a preview's tick does not redraw the plate from a player state.
	Game.Frame(30);
	EXPECT_EQ(Text(Hud->HudName), "Ilsa Varrow");
	EXPECT_EQ(Hud->GetTile(1).FillPercent, 100);

	using namespace VandrelPictureTest;
	const FPicture Picture = TakePicture(Game);
	ASSERT_EQ(Picture.Width, 1920);
	// Estimates a text's ink without knowing its colour: the pixel at the box's top left corner is
	// taken as background, and the pixels that are not within 40 of it are counted. A box of 100
	// by 20 with 1,900 pixels near the corner's colour gives 100. It holds only while no glyph
	// covers that corner.
	const auto Ink = [&](const UWidget* Widget)
	{
		const FSlateRect Box = RectOf(Widget);
		const FColor Corner = Picture.At(static_cast<int32>(Box.Left), static_cast<int32>(Box.Top));
		const int32 Area = static_cast<int32>((Box.Right - Box.Left) * (Box.Bottom - Box.Top));
		return Area - CountNear(Picture, Box, Corner, 40);
	};
	EXPECT_GT(Ink(Hud->HudName), 20) << "the stub name";
	EXPECT_GT(Ink(Hud->HudHealthFigures), 10) << "the stub figures";
	EXPECT_GT(Ink(Hud->ChatLine0), 20) << "the top chat block";
	EXPECT_GT(Ink(Hud->ChatLine7), 20) << "the bottom chat block";
	// Right of the plate, a strip as tall as the name carries none of the name's ink.
	const FSlateRect Plate =
	    RectOf(Hud->HudPlate != nullptr ? static_cast<const UWidget*>(Hud->HudPlate) : Hud->HudName);
	// The strip runs from 20 to 200 units right of the plate at the name's own height. If the HUD
	// has no plate widget, the name's box takes its place as the left edge.
	const FSlateRect Name = RectOf(Hud->HudName);
	const FSlateRect Beside(Plate.Right + 20.f, Name.Top, Plate.Right + 200.f, Name.Bottom);
	// The block keeps a linear colour; the conversion to sRGB makes it comparable with the bytes
	// of the picture.
	const FColor NameInk = Hud->HudName->GetColorAndOpacity().GetSpecifiedColor().ToFColor(true);
	EXPECT_GT(CountNear(Picture, Name, NameInk, 24), 10) << Describe(NameInk);
	EXPECT_EQ(CountNear(Picture, Beside, NameInk, 24), 0) << "the name's ink beside the plate";
}

// Every row runs in a game of its own, so no state staged for one value can leak into the next.
TEST(VandrelHudPreview, EachSwitchValueStagesItsStateOrSaysItNamesNone)
{
	struct FCase
	{
		const TCHAR* Value;
		EVandrelHudPreviewState State;
		// The option as the HUD reports it after parsing, not as typed: "talk:Page" gives "page",
		// and a bare "talk" gives its default, "list".
		const TCHAR* Option;
		bool bErrors;
		bool bBottom;
		bool bTarget;
		bool bUnknown;
	};
	// The rows show the parsing rules: case is ignored, an option may be left out, and an option
	// on a state that takes none ("errors:x", "chat-open:x") makes the whole value unknown instead
	// of being dropped. An unknown value reports an empty option.
	const FCase Cases[] = {
	    {TEXT("errors"), EVandrelHudPreviewState::Errors, TEXT(""), true, false, false, false},
	    {TEXT("ERRORS"), EVandrelHudPreviewState::Errors, TEXT(""), true, false, false, false},
	    {TEXT("errors:x"), EVandrelHudPreviewState::Unknown, TEXT(""), false, false, false, true},
	    {TEXT("BOTTOM:flash"), EVandrelHudPreviewState::Bottom, TEXT("flash"), false, true, false, false},
	    {TEXT("bottom"), EVandrelHudPreviewState::Bottom, TEXT(""), false, true, false, false},
	    {TEXT("target:far"), EVandrelHudPreviewState::Target, TEXT("far"), false, false, true, false},
	    {TEXT("talk"), EVandrelHudPreviewState::Talk, TEXT("list"), false, false, false, false},
	    {TEXT("talk:Page"), EVandrelHudPreviewState::Talk, TEXT("page"), false, false, false, false},
	    {TEXT("farewell:npc_tracker"), EVandrelHudPreviewState::Farewell, TEXT("npc_tracker"), false, false,
	     false, false},
	    {TEXT("farewell-card"), EVandrelHudPreviewState::FarewellCard, TEXT("npc_harbourmaster"), false,
	     false, false, false},
	    {TEXT("chat-open:x"), EVandrelHudPreviewState::Unknown, TEXT(""), false, false, false, true},
	    {TEXT("dance"), EVandrelHudPreviewState::Unknown, TEXT(""), false, false, false, true},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString(Case.Value).ToUtf8());
		VandrelFrontEndTest::FCommandLineScope Line(
		    *(FString(TEXT("-VandrelScreen=Hud -VandrelHudPreview=")) + Case.Value));
		FVandrelUILog Log;
		FVandrelUITestGame Game(FIntPoint(1280, 720));
		UVandrelHudWidget* Hud = OpenPreviewHud(Game);
		ASSERT_NE(Hud, nullptr) << Log.Dump();
		Game.Frame(2);
		EXPECT_EQ(Hud->GetPreviewChoice().State, Case.State);
		EXPECT_EQ(Hud->GetPreviewChoice().Option.ToUtf8(), FString(Case.Option).ToUtf8());
		EXPECT_EQ(Hud->IsErrorsCapture(), Case.bErrors);
		EXPECT_EQ(Hud->IsBottomCapture(), Case.bBottom);
		EXPECT_EQ(Hud->IsTargetPreview(), Case.bTarget);
		// The error quotes the value exactly as it was typed, so Case.Value goes in unchanged.
		// Known values must log it zero times, which catches a state that is staged and still
		// reported as unknown.
		EXPECT_EQ(Log.Errors(Hud->GetName() + TEXT(": -VandrelHudPreview=") + Case.Value + UnknownState),
		          Case.bUnknown ? 1 : 0)
		    << Log.Dump();
		if (Case.bErrors && Hud->HudCastBar != nullptr)
		{
			EXPECT_NE(Hud->HudCastBar->GetVisibility(), ESlateVisibility::Visible);
		}
		// Whatever the value, the base stubs are there.
		EXPECT_EQ(Text(Hud->HudLevel), "Level 8");
	}
}

TEST(VandrelHudPreview, ChatOpenTypesIntoTheBoxLightsTheRefusalAndFocusesTheBox)
{
	VandrelFrontEndTest::FCommandLineScope Line(TEXT("-VandrelScreen=Hud -VandrelHudPreview=chat-open"));
	FVandrelUILog Log;
	FVandrelUITestGame Game(FIntPoint(1920, 1080));
	UVandrelHudWidget* Hud = OpenPreviewHud(Game);
	ASSERT_NE(Hud, nullptr) << Log.Dump();
	ASSERT_NE(Hud->ChatBox, nullptr);
	// No frame has been stepped yet: the typed text and the refusal must be there as soon as the
	// HUD is open. Only the keyboard focus is waited for, further down.
	EXPECT_EQ(Hud->ChatBox->GetText().ToString().ToUtf8(), "on my w");
	// Guards the Last() below, which may not be called on an empty array.
	ASSERT_FALSE(Hud->GetErrorLines().IsEmpty());
	EXPECT_EQ(Hud->GetErrorLines().Last().Text.ToUtf8(), "Nobody called Ilsa is here");
	const FString Focused =
	    Hud->GetName() + TEXT(": chat preview -- the box is focused with 'on my w' typed and "
	                          "the band reads the refusal; focused=yes");
	// Focus may take some frames to arrive, so the loop stops at the log line or after 600 frames.
	// The text sought ends in "focused=yes", so a line reporting failure does not end the wait.
	for (int32 Frame = 0; Frame < 600 && Log.Count(Focused) == 0; ++Frame)
	{
		Game.Frame();
	}
	EXPECT_EQ(Log.Count(Focused), 1) << Log.Dump();
	EXPECT_TRUE(Hud->ChatBox->HasKeyboardFocus());
}

TEST(VandrelHudPreview, TheErrorsStateHoldsItsThreeLinesUnfadedAndReportsTheTwelveFills)
{
	VandrelFrontEndTest::FCommandLineScope Line(TEXT("-VandrelScreen=Hud -VandrelHudPreview=errors"));
	FVandrelUILog Log;
	FVandrelUITestGame Game(FIntPoint(1920, 1080));
	UVandrelHudWidget* Hud = OpenPreviewHud(Game);
	ASSERT_NE(Hud, nullptr) << Log.Dump();
	// Only the part common to both endings; ReadyLines adds which icons are on. The first two
	// tiles are partly filled and the other ten empty.
	const FString Ready =
	    Hud->GetName() +
	    TEXT(": hud errors preview ready -- cooldown fill per tile 60,67,0,0,0,0,0,0,0,0,0,0 "
	         "(percent), icons on ");
	// Counts the ready line under either ending, so the test passes whether or not the two icons
	// could be loaded. A line with just one of the icons on matches neither ending and leaves the
	// count at 0.
	const auto ReadyLines = [&]
	{
		int32 Count = 0;
		for (const TCHAR* Icons : {TEXT("slot 0 and slot 1"), TEXT("not slot 0 and not slot 1")})
		{
			Count +=
			    Log.Count(Ready + Icons + TEXT(", slot 1 drawn pushed and slot 2 hovered by the preview"));
		}
		return Count;
	};
	// Declared outside the loop because the number of frames is checked afterwards: the line has
	// to come within 400 frames, but not in the first 60.
	int32 Frames = 0;
	for (; Frames < 400 && ReadyLines() == 0; ++Frames)
	{
		Game.Frame();
	}
	ASSERT_EQ(ReadyLines(), 1) << Log.Dump();
	EXPECT_GT(Frames, 60);
	// Held well past the frame's hold and fade: nothing fades or expires.
	Game.Frame(300);
	// Still one after 300 more frames, so the state reports itself once and not again on each
	// tick.
	EXPECT_EQ(ReadyLines(), 1);
	const TArray<FVandrelErrorLine>& Lines = Hud->GetErrorLines();
	ASSERT_EQ(Lines.Num(), 3);
	EXPECT_EQ(Lines[0].Text.ToUtf8(), "Reed fibre: 3/5");
	EXPECT_EQ(Lines[0].Ink, EVandrelErrorInk::Yellow);
	EXPECT_EQ(Lines[1].Text.ToUtf8(), "You have no target.");
	EXPECT_EQ(Lines[1].Ink, EVandrelErrorInk::Red);
	// The bundle's name of the arrival quest stands in for the stub's.
	FVandrelQuestDefinition Arrival;
	// The expected name is looked up and not written out, so renaming the quest in the bundle does
	// not break the test. The last test, run without a bundle, expects the stub's own name
	// instead.
	ASSERT_TRUE(Game.GameInstance->GetSubsystem<UVandrelContentClient>()->FindQuest(
	    FName(TEXT("q_dezazar_arrival")), Arrival));
	const FString Accepted = TEXT("Quest accepted: ") + Arrival.Name;
	EXPECT_EQ(Lines[2].Text.ToUtf8(), Accepted.ToUtf8());
	EXPECT_EQ(Lines[2].Ink, EVandrelErrorInk::Yellow);
	EXPECT_EQ(
	    Log.Count(Hud->GetName() +
	              TEXT(": errors preview -- the frame reads 'Reed fibre: 3/5' / 'You have no target.' / '") +
	              Accepted +
	              TEXT("', held and never faded, the bar stubbed with "
	                   "the Warden's two rows and the global cooldown held on the filled tiles; this is a "
	                   "capture switch and not what a player would see")),
	    1)
	    << Log.Dump();
	TArray<UUserWidget*> Menus;
	UWidgetBlueprintLibrary::GetAllWidgetsOfClass(Game.World, Menus, UVandrelMainMenuWidget::StaticClass(),
	                                              false);
	// The menu is collapsed, not removed: it must still be found in the world while taking no room
	// under the HUD.
	ASSERT_EQ(Menus.Num(), 1);
	EXPECT_EQ(Menus[0]->GetVisibility(), ESlateVisibility::Collapsed) << "the menu under the display";
	EXPECT_TRUE(Hud->IsInViewport());
	// 2 is the pushed look and 1 the hovered one, matching the ready line's slot 1 and slot 2.
	EXPECT_EQ(Hud->GetTile(1).Highlight, 2);
	EXPECT_EQ(Hud->GetTile(2).Highlight, 1);

	using namespace VandrelPictureTest;
	const FPicture Picture = TakePicture(Game);
	ASSERT_EQ(Picture.Width, 1920);
	const UTextBlock* Blocks[3] = {Hud->HudErrorsLine0, Hud->HudErrorsLine1, Hud->HudErrorsLine2};
	// In the order of the lines' inks checked above, yellow, red, yellow, so each block is tied to
	// the error line of the same index.
	const FColor Inks[3] = {FColor(0xFF, 0xFF, 0x00), FColor(0xFF, 0x1A, 0x1A), FColor(0xFF, 0xFF, 0x00)};
	for (int32 Index = 0; Index < 3; ++Index)
	{
		ASSERT_NE(Blocks[Index], nullptr);
		EXPECT_FLOAT_EQ(Blocks[Index]->GetRenderOpacity(), 1.0f);
		// The tolerance of 60 is wide enough to count glyph pixels that are partly blended with
		// what lies behind them.
		EXPECT_GT(CountNear(Picture, Blocks[Index], Inks[Index], 60), 10)
		    << "line " << Index << "'s ink in its box";
	}
	// Below the last line, a strip as tall as a line carries none of the three inks.
	const FSlateRect Last = RectOf(Hud->HudErrorsLine2);
	const FSlateRect Below(Last.Left, Last.Bottom + 4.f, Last.Right,
	                       Last.Bottom + 4.f + (Last.Bottom - Last.Top));
	EXPECT_EQ(CountNear(Picture, Below, Inks[1], 60), 0);
}

TEST(VandrelHudPreview, TheTrackerStubShowsTheDeerQuestFinishedAndTheZoneTitleIsHeld)
{
	VandrelFrontEndTest::FCommandLineScope Line(TEXT("-VandrelScreen=Hud -VandrelQuestLogPreview=tracker"));
	FVandrelUILog Log;
	FVandrelUITestGame Game(FIntPoint(1920, 1080));
	UVandrelHudWidget* Hud = OpenPreviewHud(Game);
	ASSERT_NE(Hud, nullptr) << Log.Dump();
	// The quest's id speaks of wolves and its title of deer; both are expected as they stand, and
	// the id is what identifies the quest.
	EXPECT_EQ(Hud->GetTrackedQuestId(0), FName(TEXT("q_dezazar_wolves")));
	const FString Row = Hud->DescribeTrackerRow(0);
	EXPECT_TRUE(Row.StartsWith(TEXT("Too Many Deer"))) << Row.ToUtf8();
	// An empty description means no second quest is tracked; it is the empty pair of brackets in
	// the log line below.
	EXPECT_EQ(Hud->DescribeTrackerRow(1), FString());
	// The tracker row and the experience text come from the HUD's own descriptions, so this checks
	// that the log agrees with them. The zone's name and level band are literal here and are
	// compared with the title's blocks further down.
	EXPECT_EQ(
	    Log.Count(Hud->GetName() + TEXT(": hud preview -- arc 3 STUBS: tracker [") + Row +
	              TEXT("] [], xp [") + Hud->DescribeExperienceBar() +
	              TEXT("] on the bundle's curve, zone title 'Reedhaven' 'Levels 1-15' from the seed's row, "
	                   "the catalogue having none, held; the key captions and the target frame are live")),
	    1)
	    << Log.Dump();
	EXPECT_EQ(Hud->GetExperienceDrawn().Level, 8);
	// Long past the title's fade-in, hold and fade-out it is still whole.
	Game.Frame(900);
	ASSERT_NE(Hud->HudZoneTitle, nullptr);
	EXPECT_EQ(Text(Hud->HudZoneTitleName), "Reedhaven");
	EXPECT_EQ(Text(Hud->HudZoneTitleBand), "Levels 1-15");
	EXPECT_NE(Hud->HudZoneTitle->GetVisibility(), ESlateVisibility::Collapsed);
	// Opacity is checked along with visibility, since a title that had faded out could still be
	// uncollapsed.
	EXPECT_FLOAT_EQ(Hud->HudZoneTitle->GetRenderOpacity(), 1.0f);

	using namespace VandrelPictureTest;
	const FPicture Picture = TakePicture(Game);
	ASSERT_EQ(Picture.Width, 1920);
	const FSlateRect Title = RectOf(Hud->HudZoneTitleName);
	const FColor Corner = Picture.At(static_cast<int32>(Title.Left), static_cast<int32>(Title.Top));
	const int32 Area = static_cast<int32>((Title.Right - Title.Left) * (Title.Bottom - Title.Top));
	// The same estimate as in the first test: pixels unlike the box's corner count as the title's
	// ink.
	EXPECT_GT(Area - CountNear(Picture, Title, Corner, 40), 20) << "the title's ink";
}

// Holds the wait for content from both sides: nothing may be staged shortly before the 30 seconds
// are up, and all three lines must be there shortly after.
TEST(VandrelHudPreview, WithoutABundleTheErrorsStateStagesAfterThirtySecondsWithItsWarning)
{
	VandrelFrontEndTest::FCommandLineScope Line(TEXT("-VandrelScreen=Hud -VandrelHudPreview=errors"));
	FVandrelUILog Log;
	FVandrelUITestGame Game(FIntPoint(1280, 720));
	UVandrelHudWidget* Hud = OpenPreviewHud(Game, false);
	ASSERT_NE(Hud, nullptr) << Log.Dump();
	const FString Warning =
	    Hud->GetName() + TEXT(": errors preview -- no bundle after 30 s; staged without it, so "
	                          "the tiles draw initials and the item is named by its step");
	// Half a minute of real time is not yet enough.
	Game.Driver.StepSeconds(29.5, 0.25f);
	EXPECT_EQ(Log.Warnings(Warning), 0);
	EXPECT_TRUE(Hud->GetErrorLines().IsEmpty());
	// Brings the total to 30.5 seconds, just past the limit the warning names. The half second on
	// either side keeps the result from hanging on the exact step in which the limit is crossed.
	Game.Driver.StepSeconds(1.0, 0.25f);
	EXPECT_EQ(Log.Warnings(Warning), 1) << Log.Dump();
	const TArray<FVandrelErrorLine>& Lines = Hud->GetErrorLines();
	ASSERT_EQ(Lines.Num(), 3);
	EXPECT_EQ(Lines[1].Text.ToUtf8(), "You have no target.");
	// With no bundle to look the quest up in, the line keeps the stub's name for it.
	EXPECT_EQ(Lines[2].Text.ToUtf8(), "Quest accepted: What the Tide Left");
}
