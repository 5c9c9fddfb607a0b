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
#include "Engine/World.h"
#include "Materials/Material.h"
#include "Misc/FileHelper.h"
#include "UObject/CoreUObjectDelegates.h"
#include "VandrelCharacter.h"
#include "VandrelContentClient.h"
#include "VandrelCreature.h"
#include "VandrelCreatureDefinition.h"
#include "VandrelFrontEndTestSupport.h"
#include "VandrelHudBottom.h"
#include "VandrelHudCastBar.h"
#include "VandrelHudTestGame.h"
#include "VandrelHudWidget.h"
#include "VandrelMainMenuWidget.h"
#include "VandrelPictureTestSupport.h"
#include "VandrelPlayerController.h"
#include "VandrelQuestDefinition.h"
#include "VandrelTalkPreview.h"
#include "VandrelTalkWidget.h"
#include "VandrelUILog.h"
#include "VandrelUITestGame.h"
#include "VandrelVendorWidget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The bundle the local back-end serves.
FString BackendBundle()
{
	FString Bundle;
	// EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so cannot
	// stand in a function that returns a string. A failed read marks the test failed and then goes
	// on; if the string is still empty, OpenPreviewHudOver treats it as a run without a bundle.
	EXPECT_TRUE(
	    FFileHelper::LoadFileToString(Bundle, *FString(VANDREL_PROJECT_DIR "/backend/content/bundle.json")));
	return Bundle;
}

// The main menu's Hud screen on the menu map over Bundle (none when empty).
UVandrelHudWidget* OpenPreviewHudOver(FVandrelUITestGame& Game, const FString& Bundle)
{
	// The bundle is parsed before the broadcast below, so the content client already holds the
	// people, quests and ability rows when the HUD is opened and staged. An empty string skips the
	// parse, which is how the two tests of a missing bundle get a client with nothing loaded.
	if (!Bundle.IsEmpty())
	{
		VandrelContent::ParseBundle(*Game.GameInstance->GetSubsystem<UVandrelContentClient>(), Bundle);
	}
	// No map is really loaded here: the delegate is broadcast by hand for the test world, and the
	// HUD is looked up straight after it without a frame between. The switches are read from the
	// command line, so a test's FCommandLineScope has to be in place before this call.
	FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(Game.World);
	TArray<UUserWidget*> Found;
	UWidgetBlueprintLibrary::GetAllWidgetsOfClass(Game.World, Found, UVandrelHudWidget::StaticClass(), false);
	// Exactly one HUD is accepted. None, or a second one from a doubled opening, gives nullptr,
	// and the callers stop on that with ASSERT_NE. The false passed to the search above lets it
	// find HUDs that are not top-level widgets too.
	return Found.Num() == 1 ? Cast<UVandrelHudWidget>(Found[0]) : nullptr;
}

UVandrelHudWidget* OpenPreviewHud(FVandrelUITestGame& Game, bool bBundle = true)
{
	return OpenPreviewHudOver(Game, bBundle ? BackendBundle() : FString());
}

// The messages of LogVandrelUI that begin with Start, at any verbosity.
TArray<FString> LinesFrom(const FVandrelUILog& Log, const FString& Start)
{
	TArray<FString> Found;
	for (const FCapturedLogLine& Line : Log.Capture.GetEntries())
	{
		// Matching by start is for lines whose tail cannot be written down beforehand, such as a
		// frame count, a time or a distance. The category test keeps out lines from other logs
		// that happen to begin alike.
		if (Line.Category == LogVandrelUI.GetCategoryName() && Line.Message.StartsWith(Start))
		{
			Found.Add(Line.Message);
		}
	}
	return Found;
}

// Bundle with every From written To: a row taken out or a number changed.
FString Edited(FString Bundle, const TCHAR* From, const TCHAR* To)
{
	// ReplaceInline returns how many places it changed. Zero means the text is no longer in the
	// bundle, and the test would then run on unedited content, so that is reported as a failure.
	// Bundle is taken by value, so the caller's string stays as it was.
	EXPECT_GT(Bundle.ReplaceInline(From, To), 0) << FString(From).ToUtf8();
	return Bundle;
}

// A null widget counts as not shown. The two hit-test-invisible states count as shown, since they
// are drawn and merely ignore the pointer. The widget's own visibility is what is read; a
// collapsed parent is not noticed.
bool IsShown(const UWidget* Widget)
{
	return Widget != nullptr && Widget->GetVisibility() != ESlateVisibility::Collapsed &&
	       Widget->GetVisibility() != ESlateVisibility::Hidden;
}

// A block missing from the widget gives "<missing>", so a comparison fails with a readable message
// where a null pointer would have crashed the run.
std::string Text(const UTextBlock* Block)
{
	return Block != nullptr ? Block->GetText().ToString().ToUtf8() : std::string("<missing>");
}

// The box on the screen, HalfSide disc units each way, around Position in
// the disc's own units from its centre.
FSlateRect DiscBox(const UVandrelHudWidget* Hud, const FVector2D& Position, double HalfSide)
{
	// The cached geometry is that of the last layout, so at least one frame must have run. With
	// the disc's centre at (1700, 200) on the screen and a layout scale of 2, Position (40, -20)
	// and HalfSide 3 give the point (1780, 160) and a box from 1774 to 1786 across. Y grows
	// downwards, and passing -Position gives the point across the centre.
	const FGeometry& Geometry = Hud->HudMinimapDisc->GetCachedGeometry();
	const FVector2D Centre = Geometry.GetAbsolutePosition() + Geometry.GetAbsoluteSize() * 0.5;
	const double Scale = Geometry.GetAccumulatedLayoutScale();
	const FVector2D At = Centre + Position * Scale;
	const double Half = HalfSide * Scale;
	return FSlateRect(static_cast<float>(At.X - Half), static_cast<float>(At.Y - Half),
	                  static_cast<float>(At.X + Half), static_cast<float>(At.Y + Half));
}

// The tail of the error for a value that names no state. It begins with a space because it is
// appended directly to the switch and the value as typed, and it is matched word for word, so
// rewording the HUD's message means changing it here too.
const TCHAR* const UnknownState =
    TEXT(" names no state. Try chat-open, errors, bottom (with an optional :interrupted, :landed or :flash), "
         "farewell or farewell-card, the last two with an optional :<npc_id>, or "
         "talk:<list|two|taker|choice|completed|wares|page>.");
} // namespace

// Stages the HUD with no preview value, then checks it three ways: the widgets' values, the log
// lines that declare the stubs, and the pixels of a picture. The values are read again after more
// frames, because the picture is worth nothing if a tick has overwritten the stubs.
TEST(VandrelHudPreview, TheBaseStubsAreDrawnInThePlateTheBarAndTheChatLog)
{
	// The order of these three locals matters. The switch must be on the command line before the
	// game opens the HUD, and the log capture must run before the first line is written. They are
	// destroyed in reverse, so the game goes first, while the other two still stand.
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
	// 96 of 120 is 0.8, so the bar and the figures above come from the same stub.
	EXPECT_FLOAT_EQ(Hud->HudHealthBar->GetPercent(), 0.8f);
	FVandrelBar Bar;
	ASSERT_TRUE(Hud->GetBar(Bar));
	ASSERT_EQ(Bar.Slots.Num(), 2);
	EXPECT_EQ(Bar.Slots[1].AbilityId, FName(TEXT("vaktare_stand")));
	EXPECT_EQ(Hud->GetTile(1).FillPercent, 100);
	EXPECT_EQ(Hud->GetTile(0).FillPercent, 0);
	EXPECT_EQ(
	    Log.Count(Hud->GetName() +
	              TEXT(": hud preview -- the plate's lines, the portrait and slots 0 and 1 are STUBS on the "
	                   "front-end map (slot initials: CB,SF,,,,,,,,,,) and the band is lit and never "
	                   "cleared; this is a capture switch and not what a player would see")),
	    1)
	    << Log.Dump();
	ASSERT_NE(Hud->ChatLine0, nullptr);
	ASSERT_NE(Hud->ChatLine7, nullptr);
	// The texts are read from the blocks and put into the expected log line below, so the line has
	// to report what the blocks hold. The two Find checks tie the texts themselves to known stubs,
	// or a log and a block that were wrong in the same way would pass.
	const FString Top = Hud->ChatLine0->GetText().ToString();
	const FString Bottom = Hud->ChatLine7->GetText().ToString();
	EXPECT_NE(Top.Find(TEXT("the hare stew is worth the walk")), INDEX_NONE) << Top.ToUtf8();
	EXPECT_NE(Bottom.Find(TEXT("Oswin has left.")), INDEX_NONE) << Bottom.ToUtf8();
	EXPECT_EQ(
	    Log.Count(Hud->GetName() +
	              TEXT(": chat preview -- 8 stubbed lines: zone 3 (1 history), guild 1, whisper 2, system "
	                   "2; the top block reads '") +
	              Top + TEXT("' and the bottom '") + Bottom + TEXT("'")),
	    1)
	    << Log.Dump();
	// The shipped disc spans a tenth of the map (12 units of the world to a
	// unit of the 200-unit disc): the three stub marks fall inside its rim.
	ASSERT_NE(Hud->HudMinimapDisc, nullptr);
	const float Disc = static_cast<float>(Hud->HudMinimapDisc->GetBrush().ImageSize.X);
	EXPECT_EQ(Disc, 200.f);
	EXPECT_EQ(
	    Log.Count(Hud->GetName() +
	              TEXT(": hud preview -- the minimap is STUBBED at the origin facing the tower (chevron "
	                   "-67.2), 3 mark(s) at 12 uu a unit on a 200-unit disc")),
	    1)
	    << Log.Dump();
	const TArray<FVandrelMinimapMark> Marks = Hud->GetMinimapMarks();
	ASSERT_EQ(Marks.Num(), 3);
	for (const FVandrelMinimapMark& Mark : Marks)
	{
		// The limit is the disc's radius less 5 units: 200 * 0.5 - 5 = 95, with 0.001 allowed for
		// rounding. At 12 world units to a disc unit that is 1140 units from the player. A mark
		// beyond it would sit on the rim or outside it, and the pixel check further down would
		// look in the wrong place.
		EXPECT_LE(Mark.Position.Size(), Disc * 0.5f - 5.f + 1e-3f);
	}
	EXPECT_FALSE(Marks[0].bOtherPlayer);
	EXPECT_FALSE(Marks[1].bOtherPlayer);
	EXPECT_TRUE(Marks[2].bOtherPlayer);
	// The stubs stay: a preview's tick does not redraw the plate from a player state.
	Game.Frame(30);
	EXPECT_EQ(Text(Hud->HudName), "Ilsa Varrow");
	EXPECT_EQ(Hud->GetTile(1).FillPercent, 100);

	using namespace VandrelPictureTest;
	const FPicture Picture = TakePicture(Game);
	ASSERT_EQ(Picture.Width, 1920);
	// Counts the pixels of a widget's box that differ from its top-left pixel by more than the
	// tolerance of 40. The corner is taken as the background, so the check needs no knowledge of
	// the text's colour, but it relies on no glyph touching that corner.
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
	const FSlateRect Name = RectOf(Hud->HudName);
	const FSlateRect Beside(Plate.Right + 20.f, Name.Top, Plate.Right + 200.f, Name.Bottom);
	// The block's colour is linear while the picture holds sRGB bytes; passing true converts it.
	// Without the conversion a mid-tone ink would come out darker than it is drawn and match
	// nothing.
	const FColor NameInk = Hud->HudName->GetColorAndOpacity().GetSpecifiedColor().ToFColor(true);
	// The count inside the name's box has to come with the zero count beside the plate: it proves
	// that this ink value is the one drawn. With a wrong colour the zero alone would pass whatever
	// was on the screen.
	EXPECT_GT(CountNear(Picture, Name, NameInk, 24), 10) << Describe(NameInk);
	EXPECT_EQ(CountNear(Picture, Beside, NameInk, 24), 0) << "the name's ink beside the plate";
	// Each stub's dot in its ink at its place on the disc; mirrored across the
	// disc's centre, where no stub stands, neither ink.
	const FColor Ash(0xA9, 0xA7, 0xA1);
	const FColor Teal(0x27, 0x6E, 0x6E);
	for (const FVandrelMinimapMark& Mark : Marks)
	{
		// This Ink is a colour and hides the Ink function above for the rest of the loop body.
		const FColor Ink = Mark.bOtherPlayer ? Teal : Ash;
		EXPECT_GT(CountNear(Picture, DiscBox(Hud, Mark.Position, 3.0), Ink, 12), 3)
		    << Str(Mark.Position.ToString()) << " " << Describe(Ink);
		// A mark at (30, -40) is looked for again at (-30, 40). A disc drawn with both axes
		// reversed would put the dot there. Both inks are counted, so another stub's dot at that
		// place would fail the check as well.
		const FSlateRect Mirrored = DiscBox(Hud, -Mark.Position, 3.0);
		EXPECT_EQ(CountNear(Picture, Mirrored, Ash, 12) + CountNear(Picture, Mirrored, Teal, 12), 0)
		    << Str((-Mark.Position).ToString());
	}
}

TEST(VandrelHudPreview, EachSwitchValueStagesItsStateOrSaysItNamesNone)
{
	// Value is what follows the equals sign as typed; the other fields are what the HUD must make
	// of it. The three capture flags are listed apart from State because the HUD answers them
	// through separate calls.
	struct FCase
	{
		const TCHAR* Value;
		EVandrelHudPreviewState State;
		const TCHAR* Option;
		bool bErrors;
		bool bBottom;
		bool bTarget;
		bool bUnknown;
	};
	// The rows fix the parsing rules. Case is ignored in the name ("ERRORS") and the option comes
	// back in lower case ("talk:Page" gives "page"). A bare "talk" falls back to "list" and a bare
	// "farewell-card" to "npc_harbourmaster", while a bare "bottom" keeps an empty option. A state
	// that takes no option, given one, is unknown as a whole: "errors:x" does not fall back to
	// "errors".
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
		// Both sides are compared as UTF-8 strings, where "Page" and "page" differ, so the
		// lower-casing of the option is really tested.
		EXPECT_EQ(Hud->GetPreviewChoice().Option.ToUtf8(), FString(Case.Option).ToUtf8());
		EXPECT_EQ(Hud->IsErrorsCapture(), Case.bErrors);
		EXPECT_EQ(Hud->IsBottomCapture(), Case.bBottom);
		EXPECT_EQ(Hud->IsTargetPreview(), Case.bTarget);
		// The error quotes the value as typed, option included. A value that names a state must
		// leave no such line, and an unknown one must leave exactly one, even after the two frames
		// drawn above.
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
	EXPECT_EQ(Hud->ChatBox->GetText().ToString().ToUtf8(), "on my w");
	// Last() needs a line to return, so an empty list has to stop the test here.
	ASSERT_FALSE(Hud->GetErrorLines().IsEmpty());
	EXPECT_EQ(Hud->GetErrorLines().Last().Text.ToUtf8(), "Nobody called Ilsa is here");
	const FString Focused =
	    Hud->GetName() + TEXT(": chat preview -- the box is focused with 'on my w' typed and "
	                          "the band reads the refusal; focused=yes");
	// The focus may take some frames to land, so frames are drawn until the line appears, up to
	// 600. The loop itself fails nothing: the count after it does, and prints the log if the line
	// never came or came twice.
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
	const FString Ready =
	    Hud->GetName() +
	    TEXT(": hud errors preview ready -- cooldown fill per tile 60,67,0,0,0,0,0,0,0,0,0,0 "
	         "(percent), icons on ");
	// The ready line has two accepted endings, icons on both filled slots or on neither, so the
	// test holds whether or not the icon pictures can be loaded. One icon without the other
	// matches neither ending; the count then stays 0 and the wait below runs out.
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
	int32 Frames = 0;
	for (; Frames < 400 && ReadyLines() == 0; ++Frames)
	{
		Game.Frame();
	}
	ASSERT_EQ(ReadyLines(), 1) << Log.Dump();
	// Frames counts the frames drawn up to and including the one that wrote the line. The preview
	// must not call itself ready within its first sixty, when a capture could still catch a
	// half-settled screen.
	EXPECT_GT(Frames, 60);
	// Held well past the frame's hold and fade: nothing fades or expires.
	Game.Frame(300);
	EXPECT_EQ(ReadyLines(), 1);
	const TArray<FVandrelErrorLine>& Lines = Hud->GetErrorLines();
	ASSERT_EQ(Lines.Num(), 3);
	EXPECT_EQ(Lines[0].Text.ToUtf8(), "Reed fibre: 3/5");
	EXPECT_EQ(Lines[0].Ink, EVandrelErrorInk::Yellow);
	EXPECT_EQ(Lines[1].Text.ToUtf8(), "You have no target.");
	EXPECT_EQ(Lines[1].Ink, EVandrelErrorInk::Red);
	// The bundle's name of the arrival quest stands in for the stub's.
	FVandrelQuestDefinition Arrival;
	// The quest's name is taken from the loaded bundle, so renaming the quest in the content does
	// not break the test. Without a bundle the same line reads "What the Tide Left", as the
	// thirty-second test below shows.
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
	// The menu stays alive, as it is what opened the HUD, but must be collapsed: left visible, it
	// would show through wherever the HUD draws nothing.
	ASSERT_EQ(Menus.Num(), 1);
	EXPECT_EQ(Menus[0]->GetVisibility(), ESlateVisibility::Collapsed) << "the menu under the display";
	EXPECT_TRUE(Hud->IsInViewport());
	// Highlight 2 is the pushed look and 1 the hovered one, as the ready line above says in words:
	// slot 1 pushed and slot 2 hovered. Slots there count from 0, as in GetTile.
	EXPECT_EQ(Hud->GetTile(1).Highlight, 2);
	EXPECT_EQ(Hud->GetTile(2).Highlight, 1);

	using namespace VandrelPictureTest;
	const FPicture Picture = TakePicture(Game);
	ASSERT_EQ(Picture.Width, 1920);
	const UTextBlock* Blocks[3] = {Hud->HudErrorsLine0, Hud->HudErrorsLine1, Hud->HudErrorsLine2};
	const FColor Inks[3] = {FColor(0xFF, 0xFF, 0x00), FColor(0xFF, 0x1A, 0x1A), FColor(0xFF, 0xFF, 0x00)};
	for (int32 Index = 0; Index < 3; ++Index)
	{
		ASSERT_NE(Blocks[Index], nullptr);
		// A fade works on the render opacity, so a value of exactly 1 after the 300 frames shows
		// that it has not begun. The blocks stand in the same order as GetErrorLines, hence
		// yellow, red, yellow.
		EXPECT_FLOAT_EQ(Blocks[Index]->GetRenderOpacity(), 1.0f);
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
	// The id speaks of wolves, yet the quest it names is titled "Too Many Deer". The id is the
	// key; the title is what the player reads.
	EXPECT_EQ(Hud->GetTrackedQuestId(0), FName(TEXT("q_dezazar_wolves")));
	const FString Row = Hud->DescribeTrackerRow(0);
	EXPECT_TRUE(Row.StartsWith(TEXT("Too Many Deer"))) << Row.ToUtf8();
	EXPECT_EQ(Hud->DescribeTrackerRow(1), FString());
	// The row and the experience text are asked of the HUD and placed in the expected line, so the
	// log must agree with what is drawn. The empty "[]" is the second tracker row, just shown to
	// be an empty string.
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
	EXPECT_FLOAT_EQ(Hud->HudZoneTitle->GetRenderOpacity(), 1.0f);

	using namespace VandrelPictureTest;
	const FPicture Picture = TakePicture(Game);
	ASSERT_EQ(Picture.Width, 1920);
	const FSlateRect Title = RectOf(Hud->HudZoneTitleName);
	const FColor Corner = Picture.At(static_cast<int32>(Title.Left), static_cast<int32>(Title.Top));
	const int32 Area = static_cast<int32>((Title.Right - Title.Left) * (Title.Bottom - Title.Top));
	EXPECT_GT(Area - CountNear(Picture, Title, Corner, 40), 20) << "the title's ink";
}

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
	Game.Driver.StepSeconds(1.0, 0.25f);
	EXPECT_EQ(Log.Warnings(Warning), 1) << Log.Dump();
	const TArray<FVandrelErrorLine>& Lines = Hud->GetErrorLines();
	ASSERT_EQ(Lines.Num(), 3);
	EXPECT_EQ(Lines[1].Text.ToUtf8(), "You have no target.");
	// With no bundle to ask, the stub's own name for the quest is shown. The second line reads as
	// it does with a bundle, since it takes nothing from the content.
	EXPECT_EQ(Lines[2].Text.ToUtf8(), "Quest accepted: What the Tide Left");
}

TEST(VandrelHudPreview, EveryStagingWaitsForItsBundleFramesAndTimeAndSaysWhetherItAgrees)
{
	using EWait = EVandrelHudPreviewWait;
	struct FCase
	{
		// bColumn picks which of the two sets of rules is judged; the next four fields are the
		// moment being judged and Want is the answer. The judge takes plain values, so ninety
		// seconds are tested without stepping a game.
		bool bColumn;
		bool bBundle;
		bool bPawn;
		uint64 Frames;
		double Seconds;
		EWait Want;
	};
	const FCase Cases[] = {
	    // A conversation: the bundle, 60 frames and 5 s (0.5 s without a pawn).
	    {false, true, true, 60, 5.0, EWait::Stage},
	    {false, true, true, 59, 6.0, EWait::Wait},
	    {false, true, true, 300, 4.9, EWait::Wait},
	    {false, true, false, 60, 0.5, EWait::Stage},
	    {false, true, false, 60, 0.4, EWait::Wait},
	    {false, false, false, 5000, 89.9, EWait::Wait},
	    {false, false, false, 5000, 90.0, EWait::GiveUp},
	    // The column's states: the bundle alone, or bare after more than 30 s.
	    {true, true, true, 0, 0.0, EWait::Stage},
	    {true, false, true, 5000, 30.0, EWait::Wait},
	    {true, false, false, 1, 30.1, EWait::StageBare},
	    {true, false, false, 1, 500.0, EWait::StageBare},
	};
	for (const FCase& Case : Cases)
	{
		const FVandrelHudPreviewWaitRules Rules =
		    Case.bColumn ? VandrelHudPreview::ColumnWait() : VandrelHudPreview::ConversationWait();
		// The edges differ and the rows sit right on them. With a bundle, a conversation needs
		// both 60 frames and its seconds: 59 frames wait even at 6.0 s, and 300 frames wait at 4.9
		// s. Without one it gives up at exactly 90.0 s. The column still waits at exactly 30.0 s,
		// then stages bare, and does not give up even at 500 s.
		EXPECT_EQ(VandrelHudPreview::JudgeWait(Rules, Case.bBundle, Case.bPawn, Case.Frames, Case.Seconds),
		          Case.Want)
		    << (Case.bColumn ? "column " : "conversation ") << Case.bBundle << Case.bPawn << " "
		    << Case.Frames << " frames " << Case.Seconds << " s";
	}
	// No complaints means agreement. Otherwise the complaints follow "MISMATCH -- ", joined by ";
	// ", so one line carries the whole verdict.
	EXPECT_EQ(VandrelHudPreview::Verdict({}).ToUtf8(), "agrees with its state");
	EXPECT_EQ(
	    VandrelHudPreview::Verdict({TEXT("slot 2 drew no flash"), TEXT("the ring drew 0 marks")}).ToUtf8(),
	    "MISMATCH -- slot 2 drew no flash; the ring drew 0 marks");
}

TEST(VandrelHudPreview, EachTalkStageShowsWhatItAsksForAndItsReadyLineAgrees)
{
	// Rows is the list of row kinds as the ready line prints it. View is the frame's page: 1 for
	// the list, 2 for a quest page, 3 for the words after completion. Stub is the tail added to
	// the warning when the bundle had to be altered for the stage; empty means that the bundle
	// served as it is.
	struct FCase
	{
		const TCHAR* Stage;
		const TCHAR* Person;
		const TCHAR* Rows;
		int32 View;
		bool bCounter;
		const TCHAR* Stub;
	};
	// The back-end's harbourmaster offers the arrival quest and keeps the
	// harbour counter; she also asks the bundle's one choice. A quest page
	// lists no rows of its own. "two" gives her the tracker's deer quest
	// beside hers; "taker" has it handed in to her, by a level-8 character to
	// whom her own is not yet trivial.
	const FCase Cases[] = {
	    {TEXT("list"), TEXT("Harbourmaster Edda (npc_harbourmaster)"), TEXT("quest,wares,goodbye"), 1, false,
	     TEXT("")},
	    {TEXT("page"), TEXT("Harbourmaster Edda (npc_harbourmaster)"), TEXT(""), 2, false, TEXT("")},
	    {TEXT("wares"), TEXT("Harbourmaster Edda (npc_harbourmaster)"), TEXT("quest,wares,goodbye"), 1, true,
	     TEXT("")},
	    {TEXT("choice"), TEXT("Harbourmaster Edda (npc_harbourmaster)"), TEXT("choice,choice,goodbye"), 1,
	     false, TEXT("")},
	    {TEXT("completed"), TEXT("Halla Tideward (npc_harbourmaster)"), TEXT("goodbye"), 3, false, TEXT("")},
	    {TEXT("two"), TEXT("Harbourmaster Edda (npc_harbourmaster)"), TEXT("quest,quest,wares,goodbye"), 1,
	     false,
	     TEXT(", and the harbourmaster is given the deer quest too, a STUB: no bundle has a person with two "
	          "quests")},
	    {TEXT("taker"), TEXT("Harbourmaster Edda (npc_harbourmaster)"), TEXT("quest,quest,wares,goodbye"), 1,
	     false,
	     TEXT(", and the deer quest is sent back to the harbourmaster, a STUB: no seeded quest is handed in "
	          "to anybody but its giver")},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString(Case.Stage).ToUtf8());
		VandrelFrontEndTest::FCommandLineScope Line(
		    *(FString(TEXT("-VandrelScreen=Hud -VandrelHudPreview=talk:")) + Case.Stage));
		FVandrelUILog Log;
		FVandrelUITestGame Game(FIntPoint(1920, 1080));
		UVandrelHudWidget* Hud = OpenPreviewHud(Game);
		ASSERT_NE(Hud, nullptr) << Log.Dump();
		EXPECT_EQ(
		    Log.Warnings(Hud->GetName() + TEXT(": -VandrelHudPreview=talk:") + Case.Stage +
		                 TEXT(" is a capture switch and not what a player would see; the answer is "
		                      "composed from the bundle by the zone's own function, not sent by a zone") +
		                 Case.Stub),
		    1)
		    << Log.Dump();
		const FString Ready = Hud->GetName() + TEXT(": talk screen ready after ");
		// Not before sixty frames are drawn.
		Game.Frame(50);
		// Fifty frames are under the sixty a conversation waits for, so a ready line here would
		// mean that the frame rule is not applied. The wait that follows must also cover the
		// rule's seconds, which is why it may run for 600 frames.
		EXPECT_TRUE(LinesFrom(Log, Ready).IsEmpty());
		ASSERT_TRUE(Game.Driver.StepUntil([&] { return !LinesFrom(Log, Ready).IsEmpty(); }, 600))
		    << Log.Dump();
		// Thirty further frames give a repeated ready line the chance to appear before the lines
		// are counted.
		Game.Frame(30);
		const TArray<FString> Lines = LinesFrom(Log, Ready);
		ASSERT_EQ(Lines.Num(), 1) << Log.Dump();
		const FString& Said = Lines[0];
		EXPECT_TRUE(Said.EndsWith(TEXT(" -- agrees with its state"))) << Said.ToUtf8();
		EXPECT_TRUE(
		    Said.Contains(FString(TEXT(", stage ")) + Case.Stage + TEXT(", ") + Case.Person + TEXT(", ")))
		    << Said.ToUtf8();
		// The brackets are part of the match, so a row too many or in another order fails. For
		// "page" the expected text is "rows []".
		EXPECT_TRUE(Said.Contains(FString(TEXT("rows [")) + Case.Rows + TEXT("]"))) << Said.ToUtf8();
		EXPECT_TRUE(
		    Said.Contains(Case.bCounter ? TEXT("counter beside it open") : TEXT("counter beside it closed")))
		    << Said.ToUtf8();
		const UVandrelTalkWidget* Frame = Cast<UVandrelTalkWidget>(Hud->GetOpenTalk());
		ASSERT_NE(Frame, nullptr);
		EXPECT_EQ(Frame->GetView(), Case.View);
		bool bDeerRow = false;
		for (const FVandrelTalkRow& Row : Frame->GetRows())
		{
			bDeerRow |= Row.Kind == EVandrelTalkRowKind::Quest &&
			            Row.Words.ToString().Contains(TEXT("Too Many Deer"));
		}
		// A non-empty Stub marks the two stages, "two" and "taker", that put the deer quest in
		// front of the harbourmaster. There its row must be listed; elsewhere its presence would
		// mean that a stub had leaked into a stage drawn from the plain bundle.
		EXPECT_EQ(bDeerRow, *Case.Stub != TEXT('\0')) << "the deer quest's row only where it is stubbed";
		EXPECT_TRUE(Frame->IsPreview());
		if (Case.View == 2)
		{
			// The ready line writes "page none" when no quest page is up, so view 2 with that text
			// would be a page frame without a quest.
			EXPECT_FALSE(Said.Contains(TEXT("page none"))) << Said.ToUtf8();
		}
		EXPECT_EQ(Hud->GetOpenVendor() != nullptr, Case.bCounter);
		TArray<UUserWidget*> Menus;
		UWidgetBlueprintLibrary::GetAllWidgetsOfClass(Game.World, Menus,
		                                              UVandrelMainMenuWidget::StaticClass(), false);
		ASSERT_EQ(Menus.Num(), 1);
		EXPECT_EQ(Menus[0]->GetVisibility(), ESlateVisibility::Collapsed) << "the menu under the display";
	}
}

TEST(VandrelHudPreview, WithoutABundleTheTalkPreviewGivesUpAfterNinetySecondsWithNoReadyLine)
{
	VandrelFrontEndTest::FCommandLineScope Line(TEXT("-VandrelScreen=Hud -VandrelHudPreview=talk:page"));
	FVandrelUILog Log;
	FVandrelUITestGame Game(FIntPoint(1280, 720));
	UVandrelHudWidget* Hud = OpenPreviewHud(Game, false);
	ASSERT_NE(Hud, nullptr) << Log.Dump();
	const FString GaveUp =
	    Hud->GetName() + TEXT(": the talk preview waited 90 s and no bundle arrived; nothing is "
	                          "staged and no ready line is written");
	// 89.0 s is under the ninety, the next two seconds reach 91.0 s and cross it, and the five
	// after that show that the error is not repeated on later ticks.
	Game.Driver.StepSeconds(89.0, 0.5f);
	EXPECT_EQ(Log.Errors(GaveUp), 0);
	EXPECT_FALSE(Hud->IsTalkPreviewDone());
	Game.Driver.StepSeconds(2.0, 0.5f);
	EXPECT_EQ(Log.Errors(GaveUp), 1) << Log.Dump();
	Game.Driver.StepSeconds(5.0, 0.5f);
	EXPECT_EQ(Log.Errors(GaveUp), 1) << "once";
	EXPECT_TRUE(LinesFrom(Log, Hud->GetName() + TEXT(": talk screen ready")).IsEmpty()) << Log.Dump();
	EXPECT_EQ(Hud->GetOpenTalk(), nullptr);
}

TEST(VandrelHudPreview, AFarewellIsSaidOnTheBandACardStaysOpenAndAStrangerIsARedLine)
{
	struct FCase
	{
		// Red decides which checks apply. Null means the person is in the bundle, and Ready is
		// then compared with the end of the ready line; otherwise Red is the sentence shown in the
		// errors frame and Ready is not used.
		const TCHAR* Value;
		bool bFrameOpen;
		const TCHAR* Ready; // after the HUD's name
		const TCHAR* Red;
	};
	// "%s" is the map's word: the test world gives its player a pawn, as a
	// zone map does.
	const FCase Cases[] = {
	    {TEXT("farewell"), false,
	     TEXT(
	         "Harbourmaster Edda (npc_harbourmaster) on the %s, card closed, farewell 'Mind the tide.', band "
	         "reads 'Harbourmaster Edda: Mind the tide.'"),
	     nullptr},
	    {TEXT("farewell-card:npc_tracker"), true,
	     TEXT("Tracker Oskel (npc_tracker) on the %s, card open, farewell '', band reads ''"), nullptr},
	    {TEXT("farewell:npc_nobody"), false, TEXT(""),
	     TEXT("This bundle carries no person npc_nobody, so nobody says goodbye.")},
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
		const FString Ready = Hud->GetName() + TEXT(": hud farewell preview ready");
		ASSERT_TRUE(Game.Driver.StepUntil([&] { return !LinesFrom(Log, Ready).IsEmpty(); }, 600))
		    << Log.Dump();
		// Well past the band's own eight seconds.
		Game.Driver.StepSeconds(10.0, 0.25f);
		// The ready line is written for the unknown person too, so a capture waiting for it does
		// not hang. It is counted after ten more seconds, which also shows that it is not
		// repeated.
		const TArray<FString> Lines = LinesFrom(Log, Ready);
		ASSERT_EQ(Lines.Num(), 1) << Log.Dump();
		EXPECT_EQ(Hud->GetOpenTalk() != nullptr, Case.bFrameOpen);
		if (Case.Red == nullptr)
		{
			const FString Where =
			    FString(Case.Ready)
			        .Replace(TEXT("%s"),
			                 Game.PC->GetPawn() != nullptr ? TEXT("zone map") : TEXT("front-end map"));
			EXPECT_TRUE(Lines[0].EndsWith(Where)) << Lines[0].ToUtf8();
			// With the card open nobody has said goodbye yet, so the words on the band are checked
			// just for the closed one. By now the band's usual time has run out, and a farewell
			// still there shows that the preview holds it.
			if (!Case.bFrameOpen)
			{
				EXPECT_EQ(Text(Hud->HudStatusText), "Harbourmaster Edda: Mind the tide.");
				EXPECT_TRUE(IsShown(Hud->HudStatusText));
			}
			continue;
		}
		ASSERT_FALSE(Hud->GetErrorLines().IsEmpty());
		EXPECT_EQ(Hud->GetErrorLines()[0].Text.ToUtf8(), FString(Case.Red).ToUtf8());
		EXPECT_EQ(Hud->GetErrorLines()[0].Ink, EVandrelErrorInk::Red);
		// The ready line closes with the same sentence as the red line on the screen, so the
		// failure can be read from the log without the picture.
		EXPECT_TRUE(Lines[0].EndsWith(FString(TEXT(", ")) + Case.Red)) << Lines[0].ToUtf8();
	}
}

TEST(VandrelHudPreview, TheBottomCaptureDrawsTheInterruptedCastTheStubPoolAndOneGlyphForTwoPeople)
{
	VandrelFrontEndTest::FCommandLineScope Line(
	    TEXT("-VandrelScreen=Hud -VandrelHudPreview=bottom:interrupted"));
	FVandrelUILog Log;
	FVandrelUITestGame Game(FIntPoint(1920, 1080));
	UVandrelHudWidget* Hud = OpenPreviewHud(Game);
	ASSERT_NE(Hud, nullptr) << Log.Dump();
	const FString Agrees = Hud->GetName() + TEXT(": hud bottom preview agrees with its state 'interrupted'");
	ASSERT_TRUE(Game.Driver.StepUntil([&] { return Log.Count(Agrees) == 1; }, 400)) << Log.Dump();
	// The staged line quotes the version of the loaded content. It is asked of the client, so a
	// new bundle does not break the match.
	const int32 Version = Game.GameInstance->GetSubsystem<UVandrelContentClient>()->GetContentVersion();
	EXPECT_EQ(
	    Log.Count(Hud->GetName() +
	              TEXT(": bottom preview STAGED -- the Warden's two rows from content version ") +
	              FString::FromInt(Version) +
	              TEXT(", a stamina "
	                   "pool STUBBED at 10 of 60, the experience's words held up (a capture never moves "
	                   "the pointer), the cast answered through HandleCastAnswered, ending 'interrupted'")),
	    1)
	    << Log.Dump();
	const TArray<FString> Ready =
	    LinesFrom(Log, Hud->GetName() + TEXT(": hud bottom preview ready -- keys ["));
	ASSERT_EQ(Ready.Num(), 1) << Log.Dump();
	EXPECT_TRUE(Ready[0].Contains(TEXT("cast bar [Interrupted |  | fill "))) << Ready[0].ToUtf8();
	EXPECT_TRUE(Ready[0].Contains(TEXT("ring quest marks 1 of 2 people"))) << Ready[0].ToUtf8();
	// The Warden's rows cost stamina, the pool the bar's first slot names:
	// Calm's 10 is there, Stand Fast's 20 is not, so its tile alone is short.
	EXPECT_TRUE(Ready[0].Contains(TEXT("resource [stamina 10 / 60]"))) << Ready[0].ToUtf8();
	EXPECT_TRUE(Ready[0].Contains(TEXT("blue per tile [0,1,0,0,0,0,0,0,0,0,0,0]"))) << Ready[0].ToUtf8();
	EXPECT_EQ(Log.Count(Hud->GetName() +
	                    TEXT(": bottom preview -- the harbourmaster wears ! (available) for level 8")),
	          1)
	    << Log.Dump();
	// The stub pool: stamina 10 of 60, the other pools empty.
	const TArray<float>& Pools = Hud->GetPoolValues();
	// Current amounts come first and maxima after them: index 0 is stamina's 10 and index 3 its
	// 60, three places on. Indexes 2 and 5 are another pool's pair, and their sum of 0 stands for
	// both being empty.
	ASSERT_EQ(Pools.Num(), 6);
	EXPECT_FLOAT_EQ(Pools[0], 10.f);
	EXPECT_FLOAT_EQ(Pools[3], 60.f);
	EXPECT_FLOAT_EQ(Pools[2] + Pools[5], 0.f);
	ASSERT_EQ(Hud->GetMinimapGlyphs().Num(), 1);
	EXPECT_EQ(Hud->GetMinimapQuestPeople(), 2);
	const FVandrelMinimapGlyph Glyph = Hud->GetMinimapGlyphs()[0];
	EXPECT_EQ(Glyph.Glyph, TEXT("!"));
	// The glyph keeps to the same limit as the marks, 200 / 2 - 5 = 95 units from the centre, so
	// it lies inside the rim and the pixel box below falls on the disc.
	EXPECT_LE(Glyph.Position.Size(), 95.0);
	EXPECT_EQ(Text(Hud->HudResourceFigures), "10 / 60");
	// Held: a second later it still reads the same, once.
	Game.Frame(60);
	EXPECT_EQ(Log.Count(Agrees), 1);
	EXPECT_EQ(Text(Hud->HudCastText), "Interrupted");
	EXPECT_EQ(Hud->GetCastBar().State, EVandrelHudCastBarState::Interrupted);
	EXPECT_EQ(Hud->GetTile(1).FillPercent, 67) << "two thirds of Stand Fast's cooldown left";

	using namespace VandrelPictureTest;
	const FPicture Picture = TakePicture(Game);
	ASSERT_EQ(Picture.Width, 1920);
	ASSERT_NE(Hud->HudCastBarFill, nullptr);
	// The expected red comes from the HUD's own colour function, so a changed palette does not
	// break the test. What is tested is that this colour reaches the screen where the bar lies.
	const FColor Red = VandrelHudBottom::CastBarColour(EVandrelHudCastBarState::Interrupted).ToFColor(true);
	EXPECT_GT(CountNear(Picture, Hud->HudCastBarFill, Red, 40), 50) << "the red bar";
	// Above the column, a strip as tall as the bar holds none of its red.
	const FSlateRect Bar = RectOf(Hud->HudCastBarFill);
	// The strip is one bar tall and ends five bar heights above the bar. A bar at 900 that is 20
	// tall gives a strip from 780 to 800, clear of the bar's own frame.
	const float Tall = Bar.Bottom - Bar.Top;
	EXPECT_EQ(CountNear(Picture, FSlateRect(Bar.Left, Bar.Top - 6.f * Tall, Bar.Right, Bar.Top - 5.f * Tall),
	                    Red, 40),
	          0);
	// The stamina bar's yellow, and the harbourmaster's gold "!" at her place
	// on the ring and not across from it.
	ASSERT_NE(Hud->HudResourceBar, nullptr);
	const FColor Yellow = VandrelHudBottom::PoolColour(FName(TEXT("stamina"))).ToFColor(true);
	EXPECT_GT(CountNear(Picture, Hud->HudResourceBar, Yellow, 40), 20) << "the stamina bar";
	const FColor Gold = Glyph.Ink.ToFColor(true);
	// The half side is 8 units where the dots above take 3, because a "!" is taller than a dot and
	// its strokes may miss the exact centre.
	EXPECT_GT(CountNear(Picture, DiscBox(Hud, Glyph.Position, 8.0), Gold, 30), 5) << "the glyph";
	EXPECT_EQ(CountNear(Picture, DiscBox(Hud, -Glyph.Position, 8.0), Gold, 30), 0) << "across the disc";
}

TEST(VandrelHudPreview, TheBottomFlashIsSeenOnALiveTickAndAMissingCastIsAMismatch)
{
	struct FCase
	{
		const TCHAR* Value;
		bool bRenameCalm;
		const TCHAR* Verdict; // after "<hud>: hud bottom preview "
		bool bFlashLine;
	};
	// The second case shows that the preview checks itself. With Calm's id renamed in the bundle,
	// the row the staged cast needs is gone, so no ending is drawn. The verdict reports that as -1
	// against the 2 that "interrupted" asks for.
	const FCase Cases[] = {
	    {TEXT("BOTTOM:flash"), false, TEXT("agrees with its state 'flash'"), true},
	    {TEXT("bottom:interrupted"), true, TEXT("MISMATCH -- the cast bar drew ending -1 for the asked 2"),
	     false},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString(Case.Value).ToUtf8());
		VandrelFrontEndTest::FCommandLineScope Line(
		    *(FString(TEXT("-VandrelScreen=Hud -VandrelHudPreview=")) + Case.Value));
		FVandrelUILog Log;
		FVandrelUITestGame Game(FIntPoint(1280, 720));
		// The quotes are part of the text replaced, so just the exact id is renamed and a longer
		// id that contains it stays whole.
		const FString Bundle = Case.bRenameCalm ? Edited(BackendBundle(), TEXT("\"vaktare_calm\""),
		                                                 TEXT("\"vaktare_calm_renamed\""))
		                                        : BackendBundle();
		UVandrelHudWidget* Hud = OpenPreviewHudOver(Game, Bundle);
		ASSERT_NE(Hud, nullptr) << Log.Dump();
		const FString Said = Hud->GetName() + TEXT(": hud bottom preview ") + Case.Verdict;
		// An agreement and a mismatch may be logged at different verbosities. The two counts are
		// added so that one wait serves both cases, and the sum must still be 1.
		const auto Count = [&] { return Log.Count(Said) + Log.Warnings(Said); };
		ASSERT_TRUE(Game.Driver.StepUntil([&] { return Count() == 1; }, 600)) << Log.Dump();
		// The line ends in a world time that differs between runs, so it is matched by its start.
		EXPECT_EQ(LinesFrom(Log, Hud->GetName() +
		                             TEXT(": bottom preview -- slot 2's own cooldown ran out on a live "
		                                  "tick and its flash started at world "))
		              .Num(),
		          Case.bFlashLine ? 1 : 0)
		    << Log.Dump();
		if (Case.bFlashLine)
		{
			// The log calls it slot 2, counting from 1 as the key captions do; GetTile counts from
			// 0, so the same slot is tile 1.
			EXPECT_GT(Hud->GetTile(1).FlashDrawn, 0);
		}
		Game.Frame(30);
		EXPECT_EQ(Count(), 1) << "once";
	}
}

namespace
{
AVandrelCreature* SpawnWolf(UWorld* World, const FVector& Location)
{
	FActorSpawnParameters Parameters;
	// Construction is deferred so that the definition and level are set before FinishSpawning
	// completes the actor and play begins for it. AlwaysSpawn places the wolf even where it
	// overlaps something; without it the spawn could return null and the next call would crash.
	Parameters.bDeferConstruction = true;
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	AVandrelCreature* Creature =
	    World->SpawnActor<AVandrelCreature>(Location, FRotator::ZeroRotator, Parameters);
	FVandrelCreatureDefinition Definition;
	Definition.Id = FName(TEXT("myrvarg"));
	Definition.DisplayName = FText::FromString(TEXT("Mire Wolf"));
	Definition.Stats.Add(FName(TEXT("health")), 120.0f);
	Creature->InitialiseFromDefinition(Definition, 7);
	Creature->FinishSpawning(FTransform(FRotator::ZeroRotator, Location));
	return Creature;
}
} // namespace

// On a standalone world with a pawn, as on the test zone map: the display a
// preview opens over the game's own controller.
TEST(VandrelHudPreview, TheTargetCaptureSelectsTheWolfAndWaitsForWhatItsOptionAsks)
{
	struct FCase
	{
		const TCHAR* Value;
		const TCHAR* Warning; // after "-VandrelHudPreview="
		bool bKill;
		const TCHAR* Frame;
	};
	// "far" can be ready as soon as the wolf is selected and stood away. "dead" must hold back
	// until the wolf has died, which the test brings about itself.
	const FCase Cases[] = {
	    {TEXT("target:far"),
	     TEXT(
	         "target:far is a capture switch and not what a player would see; the preview's wolf is selected "
	         "and stood 30 m out, and with no pawn the range tint measures from the camera"),
	     false, TEXT("Mire Wolf | Level 7 | 100%")},
	    {TEXT("target:dead"),
	     TEXT("target:dead is a capture switch and not what a player would see; the preview's wolf is "
	          "selected, "
	          "and with no pawn the range tint measures from the camera"),
	     true, TEXT("Mire Wolf | Dead | 0%")},
	};
	UClass* HudClass = StaticLoadClass(UUserWidget::StaticClass(), nullptr,
	                                   TEXT("/Game/UI/WBP_VandrelHud.WBP_VandrelHud_C"));
	ASSERT_NE(HudClass, nullptr);
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString(Case.Value).ToUtf8());
		// There is no -VandrelScreen here: the HUD is opened by a direct call below, and not by
		// the main menu.
		VandrelFrontEndTest::FCommandLineScope Line(*(FString(TEXT("-VandrelHudPreview=")) + Case.Value));
		FVandrelHudTestGame Game;
		// The wolf is spawned before the HUD opens, so the capture finds a creature to select. It
		// starts about 539 units away, the length of (500, 200), or 5.4 m. The 30.0 m read at the
		// end for "far" therefore shows that the capture moved it.
		AVandrelCreature* Wolf =
		    SpawnWolf(Game.World, Game.Pawn->GetActorLocation() + FVector(500.0, 200.0, 0.0));
		UVandrelHudWidget* Hud = UVandrelHudWidget::OpenHud(Game.Controller, HudClass, true);
		ASSERT_NE(Hud, nullptr);
		Game.Frame(5);
		EXPECT_EQ(Game.CountUILines("Warning: " + Hud->GetName().ToUtf8() +
		                            ": -VandrelHudPreview=" + FString(Case.Warning).ToUtf8()),
		          1);
		const std::string Ready = "Log: " + Hud->GetName().ToUtf8() + ": hud target preview ready -- frame '";
		const auto ReadyLines = [&]
		{
			std::vector<std::string> Found;
			for (const std::string& Each : Game.UILines())
			{
				// Searching backwards from position 0 can match just at the start, so this is a
				// test of the line's beginning.
				if (Each.rfind(Ready, 0) == 0)
				{
					Found.push_back(Each);
				}
			}
			return Found;
		};
		if (Case.bKill)
		{
			// Thirty frames with the wolf alive must bring no ready line. Without this wait, a
			// capture that ignored its option would pass as well, because the wolf would be dead
			// by the time the line was read.
			Game.Frame(30);
			EXPECT_TRUE(ReadyLines().empty()) << "not while the wolf lives";
			Wolf->SetState(EVandrelCreatureState::Dead);
		}
		ASSERT_TRUE(Game.Driver.StepUntil([&] { return Hud->IsTargetPreviewDone(); }, 60));
		Game.Frame(5);
		const std::vector<std::string> Lines = ReadyLines();
		ASSERT_EQ(Lines.size(), 1u);
		std::string Tint;
		for (int32 Index = 0; Index < 12; ++Index)
		{
			// Bit 0 of the mask is the first slot and the first character: a mask of 3 gives
			// "RR..........". The string is built from the HUD's present state, so the log is held
			// to what is drawn, whatever tint the distance gives.
			Tint += (Hud->GetTintMask() & (1u << Index)) != 0 ? "R" : ".";
		}
		EXPECT_EQ(
		    Lines[0].rfind(Ready + FString(Case.Frame).ToUtf8() + "', key tint '" + Tint + "', the wolf ", 0),
		    0u)
		    << Lines[0];
		if (!Case.bKill)
		{
			EXPECT_NE(Lines[0].find("the wolf 30.0 m from the camera"), std::string::npos) << Lines[0];
		}
		EXPECT_EQ(Hud->DescribeTargetFrame().ToUtf8(), FString(Case.Frame).ToUtf8());
		// The HUD is closed while its game still exists; the game is destroyed at the end of this
		// pass and the next case builds a new one.
		Hud->CloseHud();
	}
}
