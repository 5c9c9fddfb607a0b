// The layout check over every screen the interface stages for a capture, at
// 1280 x 720, 1920 x 1080 and 2880 x 1620 (an interface scale of 1.5): each
// staged as its capture switches stage it on the menu map over the local
// back-end's bundle, pictured, and judged from what the frame arranged and
// painted. With VANDREL_LAYOUT_PICTURES naming a folder every picture is
// written there as <screen>-<width>x<height>.png (tools/layout-pictures.sh).

#include "VandrelLayoutCheck.h"
#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Blueprint/WidgetTree.h"
#include "Components/TextBlock.h"
#include "Engine/LocalPlayer.h"
#include "Engine/UserInterfaceSettings.h"
#include "Framework/Application/SlateApplication.h"
#include "ImageUtils.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/FileHelper.h"
#include "Rendering/SlateImage.h"
#include "UObject/CoreUObjectDelegates.h"
#include "VandrelCharacter.h"
#include "VandrelConfirmWidget.h"
#include "VandrelContentClient.h"
#include "VandrelFrontEndTestSupport.h"
#include "VandrelHudWidget.h"
#include "VandrelNetworkVersion.h"
#include "VandrelPanelKeyListener.h"
#include "VandrelPatchNotesClient.h"
#include "VandrelPictureTestSupport.h"
#include "VandrelPlayerController.h"
#include "VandrelSettingsTestSupport.h"
#include "VandrelUILog.h"
#include "VandrelUITestGame.h"
#include "VandrelUserSettings.h"
#include "VandrelWhatsNewWidget.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using namespace VandrelLayoutCheck;
using VandrelPictureTest::FPicture;

// Judge builds a new game for each of these sizes, so nothing is carried over from one resolution
// to the next.
const FIntPoint Sizes[] = {FIntPoint(1280, 720), FIntPoint(1920, 1080), FIntPoint(2880, 1620)};

// A bundle that can't be read records a failure and gives an empty string. An ASSERT isn't
// possible here, because the function returns a value.
FString BackendBundle()
{
	FString Bundle;
	EXPECT_TRUE(
	    FFileHelper::LoadFileToString(Bundle, *FString(VANDREL_PROJECT_DIR "/backend/content/bundle.json")));
	return Bundle;
}

// Searches everything captured so far for a line of the interface's own log category. Other
// categories are ignored, so an engine message with the same words doesn't count as a screen being
// ready.
bool Logged(const FVandrelUILog& Log, const FString& Words)
{
	for (const FCapturedLogLine& Line : Log.Capture.GetEntries())
	{
		if (Line.Category == LogVandrelUI.GetCategoryName() && Line.Message.Contains(Words))
		{
			return true;
		}
	}
	return false;
}

// One staged capture: its switches on the menu map, the line that says it is
// staged (none: it is staged when the menu shows), what the test itself puts
// up beside it, and its cards.
struct FCapture
{
	// The name appears in the fault text, the picture's file name and the gtest case name, so it
	// has to be unique among the captures.
	std::string Name;
	const TCHAR* Switches = TEXT("");
	// Judge waits for a log line containing these words before it goes on. With null it goes
	// straight to the settling frames.
	const TCHAR* Ready = nullptr;
	// Returns the world whose screens it put up (null: the game's own).
	std::function<UWorld*(FVandrelUITestGame&)> Stage;
	// Cards whose place on the screen is judged in addition to the texts.
	std::vector<FCardRule> Cards;
	// A screen whose faults are still being mended on another branch: its
	// faults are listed and the case skipped; once it has none the case fails,
	// so the mark goes with the last mend.
	bool bOwed = false;
	// The interface scale it is staged at; 0: the one a player's settings give.
	float InterfaceScale = 0.0f;
};

// The what's-new card as a HUD's first tick offers it to a character in play,
// over notes the test hands the patch-notes client.
UWorld* OfferWhatsNew(FVandrelUITestGame& Game)
{
	// The running version has to equal the version in the notes below, or there would be no patch
	// of this release to offer. Judge saves the configured value beforehand and puts it back
	// afterwards.
	GConfig->SetString(VandrelCore::ProjectSettingsSection, VandrelCore::ProjectVersionKey, TEXT("0.1.24"),
	                   GEngineIni);
	// An earlier run may have marked this release as seen, which would keep the card away.
	GetMutableDefault<UVandrelWhatsNewSeen>()->SeenReleases.Empty();
	UWorld* World = Game.MakeWorld(NM_Standalone);
	AVandrelPlayerController* Controller = Game.AddPlayerController(World);
	UVandrelPatchNotesClient* Notes = Game.GameInstance->GetSubsystem<UVandrelPatchNotesClient>();
	if (Controller == nullptr || Notes == nullptr)
	{
		ADD_FAILURE() << "no controller or patch-notes client to offer the card to";
		return World;
	}
	// The card is offered to a character in play, so the controller needs a pawn before the HUD
	// opens.
	Controller->Possess(World->SpawnActor<AVandrelCharacter>(AVandrelCharacter::StaticClass()));
	// The decision whether to offer the card is cleared first, so that the HUD opened below takes
	// it again with the notes from the next call.
	Notes->bWhatsNewDecided = false;
	Notes->AcceptNotes(
	    TEXT(R"({"schema":1,"patches":[{"version":"0.1.24","title":"Patch 0.1.24","date":"2026-10-01",)"
	         R"("introduction":"Loot what you defeat, and sell it at the harbour.","highlights":[)"
	         R"({"title":"Loot","text":"Fallen creatures hold what they carried.","image":""},)"
	         R"({"title":"Counters","text":"The harbourmaster buys and sells.","image":""}]}]})"));
	UVandrelPanelKeyListener* Listener = UVandrelPanelKeyListener::Get(Controller->GetLocalPlayer());
	if (Listener != nullptr)
	{
		UVandrelHudWidget::OpenHud(Controller, Listener->GetHudClass(), true);
	}
	// The card is in this new world and not in the game's own, so Judge has to collect its texts
	// from here.
	return World;
}

// The bind question a bind-on-wear item asks before it is worn, over the HUD.
UWorld* PresentBind(FVandrelUITestGame& Game)
{
	// The answer does nothing, as only the look of the question is judged. Null is returned
	// because the question is put up over the game's own HUD.
	UVandrelConfirmWidget::Present(Game.PC, FText::FromString(TEXT("Reed bow")),
	                               FLinearColor(0.12f, 0.8f, 0.2f, 1.0f), [] {});
	return nullptr;
}

std::vector<FCapture> Captures()
{
	std::vector<FCapture> All;
	// Add returns a pointer into this vector, and growing the vector would make such pointers
	// invalid. The reserve keeps them good up to 64 captures, so raise it before the list gets
	// longer than that.
	All.reserve(64);
	const auto Add = [&All](std::string Name, const TCHAR* Switches, const TCHAR* Ready = nullptr)
	{
		FCapture Capture;
		Capture.Name = std::move(Name);
		Capture.Switches = Switches;
		Capture.Ready = Ready;
		All.push_back(Capture);
		return &All.back();
	};
	// Same as Add, but marks the capture as owed. The test then skips it while it has faults and
	// fails it once it has none.
	const auto Owed = [&Add](std::string Name, const TCHAR* Switches, const TCHAR* Ready = nullptr)
	{ Add(std::move(Name), Switches, Ready)->bOwed = true; };
	Add("login", TEXT("-VandrelScreen=Login"));
	Add("play", TEXT("-VandrelScreen=Play"));
	Add("settings-controls", TEXT("-VandrelScreen=Settings -VandrelSettingsPreview=Controls"));
	Add("settings-interface", TEXT("-VandrelScreen=Settings -VandrelSettingsPreview=Interface"));
	Add("pause", TEXT("-VandrelScreen=Pause"))->Cards = {Centred("PauseCard", 0.1)};
	Add("hud", TEXT("-VandrelScreen=Hud"), TEXT("STUBS"));
	Add("hud-errors", TEXT("-VandrelScreen=Hud -VandrelHudPreview=errors"), TEXT("hud errors preview ready"));
	Add("hud-chat", TEXT("-VandrelScreen=Hud -VandrelHudPreview=chat-open"), TEXT("focused="));
	Add("hud-bottom", TEXT("-VandrelScreen=Hud -VandrelHudPreview=bottom"), TEXT("hud bottom preview ready"));
	Add("hud-interrupted", TEXT("-VandrelScreen=Hud -VandrelHudPreview=bottom:interrupted"),
	    TEXT("hud bottom preview ready"));
	Add("hud-tracker", TEXT("-VandrelScreen=Hud -VandrelQuestLogPreview=tracker"), TEXT("STUBS"));
	Add("hud-talk-list", TEXT("-VandrelScreen=Hud -VandrelHudPreview=talk:list"), TEXT("talk screen ready"));
	Add("hud-talk-page", TEXT("-VandrelScreen=Hud -VandrelHudPreview=talk:page"), TEXT("talk screen ready"));
	Add("hud-farewell", TEXT("-VandrelScreen=Hud -VandrelHudPreview=farewell"), TEXT("STUBS"));
	Add("hud-farewell-card", TEXT("-VandrelScreen=Hud -VandrelHudPreview=farewell-card"),
	    TEXT("hud farewell preview ready"));
	Owed("hud-map", TEXT("-VandrelScreen=Hud -VandrelHudPanel=Map"), TEXT("map screen ready for"));
	Owed("hud-journal", TEXT("-VandrelScreen=Hud -VandrelHudPanel=Journal"), TEXT("map screen ready for"));
	Owed("journal-talk", TEXT("-VandrelScreen=Journal -VandrelJournalPreview=talk"),
	     TEXT("journal screen ready"));
	Owed("bag", TEXT("-VandrelScreen=Bag -VandrelBagPreview=mixed"), TEXT("bag preview settled"));
	Owed("bag-forty", TEXT("-VandrelScreen=Bag -VandrelBagPreview=forty"), TEXT("bag preview settled"));
	Owed("vendor", TEXT("-VandrelScreen=Vendor"), TEXT("vendor preview settled"));
	Owed("loot", TEXT("-VandrelScreen=Loot"), TEXT("loot preview settled"));
	Owed("crafting", TEXT("-VandrelScreen=Crafting"));
	Add("bug", TEXT("-VandrelScreen=Bug"), TEXT("bug card ready"));
	Owed("create", TEXT("-VandrelScreen=CharacterCreate"));
	// The empty switches tell Judge not to announce the menu map. This screen comes entirely from
	// its Stage function.
	FCapture* WhatsNew = Add("whats-new", TEXT(""));
	WhatsNew->Stage = OfferWhatsNew;
	WhatsNew->Cards = {Centred("WhatsNewCard", 0.2)};
	// The HUD is staged first and waited for, and only then does the Stage function put the
	// question over it.
	FCapture* Bind = Add("bind-card", TEXT("-VandrelScreen=Hud"), TEXT("STUBS"));
	Bind->Stage = PresentBind;
	Bind->Cards = {Centred("ConfirmCard", 0.12)};
	return All;
}

// gtest names a capture by its name rather than its bytes.
void PrintTo(const FCapture& Capture, std::ostream* Out)
{
	*Out << Capture.Name;
}

class VandrelLayoutCheckTest : public testing::TestWithParam<FCapture>
{
};

// The game Judge is staging, for a plant that takes pictures of its own.
FVandrelUITestGame* CurrentGame = nullptr;

// Stages Capture at Size, then Plant (when set) over its screens, and
// returns its faults; the picture is written where VANDREL_LAYOUT_PICTURES says.
std::vector<std::string> Judge(const FCapture& Capture, const FIntPoint& Size, std::string& OutLog,
                               const std::function<void(UWorld*)>& Plant = {})
{
	FVandrelSettingsScratch Scratch;
	// The test hands the patch-notes client its notes; no feed is read.
	const VandrelFrontEndTest::FGameKey NoFeed(UVandrelPatchNotesClient::ConfigSection, TEXT("FeedUrl"),
	                                           TEXT("http://127.0.0.1:9/feed"));
	// The project version is saved before anything can change it, since the what's-new stage
	// writes its own into the shared config.
	FString Running;
	GConfig->GetString(VandrelCore::ProjectSettingsSection, VandrelCore::ProjectVersionKey, Running,
	                   GEngineIni);
	// The switches must be on the command line before the game is built and the map is announced,
	// as the staging reads them from there.
	VandrelFrontEndTest::FCommandLineScope Line(Capture.Switches);
	// The log capture opens before the game does, so a ready line written early is still found.
	FVandrelUILog Log;
	std::vector<std::string> Found;
	{
		// The inner block destroys the game before the version is restored and the log is dumped,
		// so the dump also holds what was written while the game closed. CurrentGame points at
		// this local object and may be used only while Judge is inside the block.
		FVandrelUITestGame Game(Size);
		CurrentGame = &Game;
		// The interface at the scale a player's settings give it.
		if (const UVandrelUserSettings* Settings = UVandrelUserSettings::Get())
		{
			// The scale is written to the class's default object, which outlives this game. Each
			// run therefore sets it again, and a scale from an earlier capture doesn't stay.
			GetMutableDefault<UUserInterfaceSettings>()->ApplicationScale =
			    Capture.InterfaceScale > 0.0f ? Capture.InterfaceScale : Settings->GetUIScale();
		}
		// The content is loaded before the screen is staged, so the screen opens with it already
		// there.
		VandrelContent::ParseBundle(*Game.GameInstance->GetSubsystem<UVandrelContentClient>(),
		                            BackendBundle());
		if (*Capture.Switches != 0)
		{
			// Announces the map as loaded, which is what makes the switches stage their screen.
			FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(Game.World);
		}
		// The wait ends at its limit of 3000. A screen that never reports ready is recorded as a
		// fault and judging goes on, so the missing line is listed next to any other fault instead
		// of hiding them.
		if (Capture.Ready != nullptr &&
		    !Game.Driver.StepUntil([&] { return Logged(Log, Capture.Ready); }, 3000))
		{
			Found.push_back(Capture.Name + " was never staged: no line says \"" +
			                FString(Capture.Ready).ToUtf8() + "\"");
		}
		UWorld* World = Game.World;
		if (Capture.Stage)
		{
			if (UWorld* Staged = Capture.Stage(Game))
			{
				World = Staged;
			}
		}
		// Gives the screen time to settle, so that a text still fading in isn't judged half drawn.
		Game.Frame(90);
		if (Plant)
		{
			Plant(World);
			// A plant changes widgets directly. The change has to be arranged and painted before
			// the picture and the collected layout can show it.
			Game.Frame(2);
		}
		const FPicture Picture = VandrelPictureTest::TakePicture(Game);
		if (const char* Folder = std::getenv("VANDREL_LAYOUT_PICTURES"); Folder != nullptr && *Folder != 0)
		{
			const std::string Path = std::string(Folder) + "/" + Capture.Name + "-" + std::to_string(Size.X) +
			                         "x" + std::to_string(Size.Y) + ".png";
			FSlateImage Image;
			Image.Width = Picture.Width;
			Image.Height = Picture.Height;
			// The file is written from the same pixels that are judged, so a reported fault can be
			// looked up in it.
			Image.Pixels = Picture.Pixels;
			FImageUtils::SaveImageAsPng(Image, FString(Path.c_str()));
		}
		const FLayout Layout = Collect(World);
		// A blank screen has nothing that could overlap or fade and would pass every other check,
		// so having no text is a fault in itself.
		if (Layout.Texts.empty())
		{
			Found.push_back(Capture.Name + " painted no text");
		}
		for (std::string& Fault : Faults(Capture.Name, Layout, Picture, Capture.Cards))
		{
			Found.push_back(std::move(Fault));
		}
		// Only top-level widgets are gathered, as removing one takes its children along. This
		// happens while the game still exists.
		TArray<UUserWidget*> Shown;
		UWidgetBlueprintLibrary::GetAllWidgetsOfClass(World, Shown, UUserWidget::StaticClass(), true);
		for (UUserWidget* Widget : Shown)
		{
			Widget->RemoveFromParent();
		}
	}
	// The config and the list of seen releases are shared by the whole test run, so both are put
	// back for the next capture.
	GConfig->SetString(VandrelCore::ProjectSettingsSection, VandrelCore::ProjectVersionKey, *Running,
	                   GEngineIni);
	GetMutableDefault<UVandrelWhatsNewSeen>()->SeenReleases.Empty();
	OutLog = Log.Dump();
	return Found;
}
} // namespace

TEST_P(VandrelLayoutCheckTest, NoTextOverlapsRunsOutOrFadesAndEveryCardIsInPlace)
{
	// The faults of all sizes are gathered before anything is decided, so one failure message
	// shows every resolution at once.
	const FCapture& Capture = GetParam();
	std::string Listed;
	size_t Count = 0;
	for (const FIntPoint& Size : Sizes)
	{
		std::string Log;
		const std::vector<std::string> Found = Judge(Capture, Size, Log);
		for (const std::string& Fault : Found)
		{
			Listed += "\n  " + Fault;
		}
		Count += Found.size();
		// The full log is long, so it is added only when VANDREL_LAYOUT_LOG is set and this size
		// has faults.
		if (!Found.empty() && std::getenv("VANDREL_LAYOUT_LOG") != nullptr)
		{
			Listed += "\n" + Log;
		}
	}
	if (Capture.bOwed)
	{
		// The count covers all three sizes, so a capture that is mended at one resolution is still
		// owed until the others are mended too.
		ASSERT_GT(Count, 0u) << Capture.Name << " has no fault left: it is owed nothing any more";
		GTEST_SKIP() << Capture.Name << " is still being mended, " << Count << " fault(s):" << Listed;
	}
	EXPECT_EQ(Count, 0u) << Count << " fault(s):" << Listed;
}

INSTANTIATE_TEST_SUITE_P(EveryStagedScreen, VandrelLayoutCheckTest, testing::ValuesIn(Captures()),
                         [](const testing::TestParamInfo<FCapture>& Info)
                         {
	                         std::string Name;
	                         for (const char Letter : Info.param.Name)
	                         {
		                         // gtest allows only letters, digits and underscores in a case
		                         // name, so "hud-map" becomes "hud_map". Two capture names that
		                         // differ only in this would collide.
		                         Name += Letter == '-' ? '_' : Letter;
	                         }
	                         return Name;
                         });

namespace
{
// The widget of that name on World's screens.
UWidget* FindShown(UWorld* World, const TCHAR* Name)
{
	TArray<UUserWidget*> Shown;
	// Nested user widgets are included, because FindWidget searches a single widget tree and
	// doesn't enter the trees of user widgets inside it. If several trees use the name, the first
	// one found is returned.
	UWidgetBlueprintLibrary::GetAllWidgetsOfClass(World, Shown, UUserWidget::StaticClass(), false);
	for (UUserWidget* Widget : Shown)
	{
		if (UWidget* Found =
		        Widget->WidgetTree != nullptr ? Widget->WidgetTree->FindWidget(FName(Name)) : nullptr)
		{
			return Found;
		}
	}
	return nullptr;
}
} // namespace

TEST(VandrelLayoutCheck, AFaultPlantedOnAScreenThatPassesIsFoundAndNamed)
{
	FCapture Pause;
	Pause.Name = "pause";
	Pause.Switches = TEXT("-VandrelScreen=Pause");
	Pause.Cards = {Centred("PauseCard", 0.1)};
	std::string Log;
	// The screen must pass untouched first. Otherwise the faults found below could have been there
	// before the plant.
	ASSERT_EQ(Judge(Pause, FIntPoint(1280, 720), Log), std::vector<std::string>()) << Log;

	struct FPlant
	{
		const char* What;
		std::function<void(UWorld*)> Plant;
		// Fragments that must all appear among the listed faults. Positions and measured values
		// are left out, so small changes to the screen don't break the test.
		std::vector<std::string> Said;
	};
	// Builds a plant that shifts a widget. The name is captured as a pointer, which is fine for
	// the string literals used here.
	const auto Move = [](const TCHAR* Name, FVector2D By)
	{
		return [Name, By](UWorld* World)
		{
			UWidget* Widget = FindShown(World, Name);
			ASSERT_NE(Widget, nullptr) << FString(Name).ToUtf8();
			// A render translation moves what is painted without a new layout, so the neighbours
			// stay put and a real overlap or offset results.
			Widget->SetRenderTranslation(By);
		};
	};
	const std::vector<FPlant> Plants = {
	    {"one line moved onto the one above it",
	     Move(TEXT("CharacterNameText"), FVector2D(0.0, -20.0)),
	     {"pause at 1280x720: WBP_VandrelPause.PauseHeading 'MENU' [", "WBP_VandrelPause.CharacterNameText '",
	      " overlap in ["}},
	    {"the heading moved half off the screen's left edge",
	     [](UWorld* World)
	     {
		     UWidget* Heading = FindShown(World, TEXT("PauseHeading"));
		     ASSERT_NE(Heading, nullptr);
		     const FGeometry& Geometry = Heading->GetCachedGeometry();
		     // Aims to leave the heading's left edge 12 pixels outside the screen. A translation
		     // is in the widget's own units, so the pixel distance is divided by the scale: with
		     // the edge at 600 and a scale of 2 the shift is -306 units, which is 612 pixels and
		     // ends at -12.
		     const double Left = Geometry.GetRenderBoundingRect().Left + 12.0;
		     Heading->SetRenderTranslation(FVector2D(-Left / Geometry.GetAccumulatedLayoutScale(), 0.0));
	     },
	     {"WBP_VandrelPause.PauseHeading 'MENU' [", " runs off the screen [0,0 1280x720]"}},
	    {"a label in the card's own ink",
	     [](UWorld* World)
	     {
		     UTextBlock* Label = Cast<UTextBlock>(FindShown(World, TEXT("ResumeButtonLabel")));
		     ASSERT_NE(Label, nullptr);
		     // An almost black text on the dark card, which takes the label below the contrast
		     // floor named in the expected words.
		     Label->SetColorAndOpacity(FSlateColor(FLinearColor(0.02f, 0.02f, 0.03f, 1.0f)));
	     },
	     {"WBP_VandrelPause.ResumeButtonLabel 'RESUME' [", " has contrast ", "under the floor of 4.5:1"}},
	    {"the card pushed to a corner",
	     Move(TEXT("PauseCard"), FVector2D(-300.0, -150.0)),
	     {"the card WBP_VandrelPause.PauseCard [", " is not centred on the screen ["}},
	};
	for (const FPlant& Plant : Plants)
	{
		// Each plant gets a newly staged game, so the faults of one don't mix with those of the
		// next.
		const std::vector<std::string> Found = Judge(Pause, FIntPoint(1280, 720), Log, Plant.Plant);
		std::string Listed;
		for (const std::string& Fault : Found)
		{
			Listed += "\n  " + Fault;
		}
		for (const std::string& Words : Plant.Said)
		{
			EXPECT_NE(Listed.find(Words), std::string::npos)
			    << Plant.What << ": no fault says \"" << Words << "\"" << Listed;
		}
	}
}

TEST(VandrelLayoutCheck, EveryButtonAPlayerPointsAtLightsUpUnderThePointer)
{
	struct FHover
	{
		FCapture Capture;
		std::vector<const TCHAR*> Buttons;
	};
	const std::vector<FCapture> All = Captures();
	// Copies a capture out of the list by name, so its switches and ready words are kept in one
	// place. An unknown name records a failure and gives an empty capture.
	const auto Of = [&All](const char* Name)
	{
		for (const FCapture& Capture : All)
		{
			if (Capture.Name == Name)
			{
				return Capture;
			}
		}
		ADD_FAILURE() << "no capture " << Name;
		return FCapture();
	};
	const std::vector<FHover> Cases = {
	    {Of("play"), {TEXT("PlayButton"), TEXT("ChangeCharacterButton")}},
	    {Of("hud"), {TEXT("ToolbarBagButton"), TEXT("ToolbarMapButton"), TEXT("ToolbarMenuButton")}},
	    {Of("whats-new"), {TEXT("ReadNotesButton"), TEXT("CloseButton")}},
	    {Of("bind-card"), {TEXT("ConfirmOkayButton"), TEXT("ConfirmCancelButton")}},
	};
	for (const FHover& Case : Cases)
	{
		for (const TCHAR* Name : Case.Buttons)
		{
			FPicture Still;
			FPicture Hovered;
			FSlateRect Box;
			std::string Log;
			// Judge is used here only for staging, and its faults are ignored. The pictures that
			// count are the two taken inside the plant, through CurrentGame.
			Judge(Case.Capture, FIntPoint(1920, 1080), Log,
			      [&](UWorld* World)
			      {
				      UWidget* Button = FindShown(World, Name);
				      ASSERT_NE(Button, nullptr) << FString(Name).ToUtf8();
				      // CHANGE CHARACTER stands only with a character in play: its look is shown.
				      Button->SetVisibility(ESlateVisibility::Visible);
				      // A disabled button wouldn't react to the pointer, so it is enabled whatever
				      // state the staged screen left it in.
				      Button->SetIsEnabled(true);
				      CurrentGame->Frame(2);
				      // The box is measured after the two frames, because showing the button can
				      // move it and its neighbours.
				      Box = Button->GetCachedGeometry().GetRenderBoundingRect();
				      FSlateApplication& App = FSlateApplication::Get();
				      // The pointer is first parked in the corner, so the still picture can't
				      // already show the button lit.
				      App.ProcessMouseMoveEvent(App.MakePointerEvent(FVector2D(2.0, 2.0)));
				      Still = VandrelPictureTest::TakePicture(*CurrentGame);
				      App.ProcessMouseMoveEvent(App.MakePointerEvent(Box.GetCenter()));
				      Hovered = VandrelPictureTest::TakePicture(*CurrentGame);
			      });
			int32 Changed = 0;
			int32 Area = 0;
			for (int32 Y = static_cast<int32>(Box.Top); Y < static_cast<int32>(Box.Bottom); ++Y)
			{
				for (int32 X = static_cast<int32>(Box.Left); X < static_cast<int32>(Box.Right); ++X)
				{
					++Area;
					// Small differences up to the tolerance of 24 count as equal, so only a
					// visible change of colour is counted.
					Changed += VandrelPictureTest::Near(Still.At(X, Y), Hovered.At(X, Y), 24) ? 0 : 1;
				}
			}
			// If the button isn't found the box stays empty, and the next check would pass as 0 >=
			// 0. This one catches that case.
			EXPECT_GT(Area, 100) << Case.Capture.Name << " " << FString(Name).ToUtf8();
			// At least a sixth of the button has to change. A button of 200 x 50 has 10000 pixels,
			// so 1667 of them must differ: 1667 * 6 is 10002.
			EXPECT_GE(Changed * 6, Area) << Case.Capture.Name << " " << FString(Name).ToUtf8() << ": "
			                             << Changed << " of " << Area << " pixels change under the pointer";
		}
	}
}

TEST(VandrelLayoutCheck, RaisingTheInterfaceScaleScalesTheBottomRowAsOne)
{
	FCapture Bottom;
	Bottom.Name = "hud-bottom";
	Bottom.Switches = TEXT("-VandrelScreen=Hud -VandrelHudPreview=bottom");
	Bottom.Ready = TEXT("hud bottom preview ready");
	for (const float Scale : {0.7f, 1.0f, 1.5f, 2.0f})
	{
		// A value above 0 takes the place of the scale from the player's settings when Judge
		// stages the screen.
		Bottom.InterfaceScale = Scale;
		for (const FIntPoint Size : {FIntPoint(1280, 720), FIntPoint(1920, 1080)})
		{
			const std::string Where = std::to_string(Size.X) + " at scale " + std::to_string(Scale);
			double Ratios[3] = {0.0, 0.0, 0.0};
			FSlateRect Drawn[3];
			std::string Log;
			Judge(Bottom, Size, Log,
			      [&](UWorld* World)
			      {
				      // The order is from left to right, and the checks below rely on it: 0 is the
				      // chat corner, 1 the column and 2 the glyphs.
				      const TCHAR* Names[3] = {TEXT("ChatPanel"), TEXT("HudCentre"), TEXT("HudToolbar")};
				      for (int32 Index = 0; Index < 3; ++Index)
				      {
					      const UWidget* Widget = FindShown(World, Names[Index]);
					      ASSERT_NE(Widget, nullptr) << FString(Names[Index]).ToUtf8();
					      const FGeometry& Geometry = Widget->GetCachedGeometry();
					      Drawn[Index] = Geometry.GetRenderBoundingRect();
					      const FSlateRect Laid = Geometry.GetLayoutBoundingRect();
					      // The painted width divided by the laid-out width is the render scale of
					      // the widget. One laid out 400 wide and drawn 300 wide gives 0.75.
					      Ratios[Index] = (Drawn[Index].Right - Drawn[Index].Left) / (Laid.Right - Laid.Left);
				      }
			      });
			// One scale for the three, and the column clear of both neighbours.
			EXPECT_NEAR(Ratios[1], Ratios[0], 0.01) << Where << ": the column and the chat corner";
			EXPECT_NEAR(Ratios[1], Ratios[2], 0.01) << Where << ": the column and the glyphs";
			EXPECT_GE(Drawn[1].Left, Drawn[0].Right) << Where << ": the column runs into the chat corner";
			EXPECT_LE(Drawn[1].Right, Drawn[2].Left) << Where << ": the column runs into the glyphs";
			// The outer parts may not leave the screen on either side. Half a pixel is allowed for
			// rounding.
			EXPECT_GE(Drawn[0].Left, -0.5f) << Where;
			EXPECT_LE(Drawn[2].Right, Size.X + 0.5f) << Where;
		}
	}
}

TEST(VandrelLayoutCheck, TheZoneTitleStandsCentredOverTheScreenAtEverySize)
{
	FCapture Hud;
	Hud.Name = "hud";
	Hud.Switches = TEXT("-VandrelScreen=Hud");
	Hud.Ready = TEXT("STUBS");
	for (const FIntPoint& Size : Sizes)
	{
		std::vector<FPaintedText> Titles;
		std::string Log;
		// The plant changes nothing here. It is a way to read the painted texts while the game
		// still exists, because Judge destroys it before returning.
		Judge(Hud, Size, Log,
		      [&](UWorld* World)
		      {
			      for (const FPaintedText& Text : Collect(World).Texts)
			      {
				      if (Text.Widget == "WBP_VandrelHud.HudZoneTitleName" ||
				          Text.Widget == "WBP_VandrelHud.HudZoneTitleBand")
				      {
					      Titles.push_back(Text);
				      }
			      }
		      });
		// Both lines of the title must have been painted, each exactly once. With none collected
		// the loop below would check nothing.
		ASSERT_EQ(Titles.size(), 2u) << Size.X << Log;
		for (const FPaintedText& Title : Titles)
		{
			// The middle of the painted ink is compared and not that of the widget's box, so
			// padding can't hide a shift. At 1280 wide it must lie within 2 pixels of 640.
			EXPECT_NEAR(Title.Ink.GetCenter().X, Size.X / 2.0, 2.0)
			    << Size.X << " " << Title.Widget << " '" << Title.Words << "' " << DescribeBox(Title.Ink);
		}
	}
}
