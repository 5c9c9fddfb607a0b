// The character creation screen from its Blueprint over the menu map, shown
// by Vandrel.Creator, with the real auth, character, appearance and content
// clients reading loopback fakes of their services: the identity page's
// options, sides and name through the viewport, the appearance and body
// pages and their controls, the stage it turns, its pictures, and the
// command's failures.

#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/EditableTextBox.h"
#include "Components/Image.h"
#include "Components/Slider.h"
#include "Components/TextBlock.h"
#include "Engine/MapLoader.h"
#include "Engine/Texture2D.h"
#include "Framework/Application/SlateApplication.h"
#include "HttpTestFrame.h"
#include "InputCoreTypes.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/FileHelper.h"
#include "UnrealClient.h"
#include "VandrelAccountTestSupport.h"
#include "VandrelAppearanceClient.h"
#include "VandrelAuthClient.h"
#include "VandrelCharacterClient.h"
#include "VandrelCharacterCreateWidget.h"
#include "VandrelContentClient.h"
#include "VandrelCreatorStage.h"
#include "VandrelOwnProcessTest.h"
#include "VandrelUIArt.h"
#include "VandrelUITestGame.h"
#include "Widgets/SViewport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

using namespace VandrelAccountTest;

namespace
{
// Whole paths as the fakes are scripted with. The base URLs written in the fixture's constructor
// end in /api/character and /api/content, so a client has only the rest to add, such as
// /player/characters.
const char* const RosterPath = "/api/character/player/characters";
const char* const AppearancePath = "/api/character/player/appearance";
const char* const CreationPath = "/api/content/content/creation";

// The tests' numbers come from here: two characters under a limit of 8 give "2 of 8 characters",
// the maximum of 24 gives "0 / 24", and the minimum of 3 keeps NEXT off until the third letter.
const std::string Roster =
    R"({"limit":8,"name_min_length":3,"name_max_length":24,"characters":[)"
    R"({"id":"c-1","name":"Sedge","calling_id":"vaktare","people_id":"savfolk","level":3},)"
    R"({"id":"c-2","name":"Wren","calling_id":"vaktare","people_id":"savfolk","level":2}]})";

// Two sides and a people of both; one Calling of each side, one of both and
// one whose picture the content leaves out; two presets of savfolk, one per
// base; the side lines.
std::string CreationCatalogue(const std::string& SavfolkSlug = "savfolk")
{
	// The slug replaces only the first people's id; the presets go on naming savfolk. A missing or
	// null faction_id belongs to both sides, so vavarna offers two peoples (savfolk, askatna) and
	// three Callings (vaktare, stigfinnare, eldbarare), and rivarna two peoples (rotfolk, askatna)
	// and two Callings (vaktare, skuggare). Row s4 spells its side in capitals and is still
	// expected on the Tearers' caption, while s6 belongs to neither side.
	return R"({"version":4,"peoples":[)"
	       R"({"id":")" +
	       SavfolkSlug +
	       R"(","name":"Savfolk","description":"Reed cutters of the slow rivers.","faction_id":"vavarna",)"
	       R"("mesh_ref":"/Game/Test/DA_Reedfolk_F.DA_Reedfolk_F"},)"
	       R"({"id":"rotfolk","name":"Rotfolk","faction_id":"rivarna","mesh_ref":null},)"
	       R"({"id":"askatna","name":"Askatna","faction_id":null,"mesh_ref":null}],)"
	       R"("callings":[{"id":"vaktare","name":"Warden","description":"Holds the line."},)"
	       R"({"id":"stigfinnare","name":"Pathfinder","faction_id":"vavarna"},)"
	       R"({"id":"eldbarare","name":"Ember Bearer","faction_id":"vavarna"},)"
	       R"({"id":"skuggare","name":"Shade","faction_id":"rivarna"}],)"
	       R"("appearance_presets":[)"
	       R"({"id":"sav_fair","people_id":"savfolk","base_body":"feminine","name":"Fair","look":)"
	       R"({"base_body":"feminine","face_preset":"savfolk_feminine_face_2","hair_style":"loose"}},)"
	       R"({"id":"sav_broad","people_id":"savfolk","base_body":"masculine","name":"Broad","look":)"
	       R"({"base_body":"masculine","face_preset":"savfolk_masculine_face_2"}}],)"
	       R"("creator_strings":[)"
	       R"({"id":"s1","faction_id":"vavarna","role":"subtitle","text":"Keepers of the weave"},)"
	       R"({"id":"s2","faction_id":"rivarna","role":"subtitle","text":"Breakers of the weave"},)"
	       R"({"id":"s3","faction_id":"vavarna","role":"caption_left","text":"MEND WHAT IS TORN"},)"
	       R"({"id":"s4","faction_id":"RIVARNA","role":"caption_left","text":"BREAK WHAT BINDS"},)"
	       R"({"id":"s5","faction_id":"rivarna","role":"side_tagline","text":"Tear it open"},)"
	       R"({"id":"s6","faction_id":"elsewhere","role":"subtitle","text":"Nobody's"}]})";
}

std::string Fixture(const char* Name)
{
	// A fixture that cannot be opened gives an empty string here, not a failure, so it shows only
	// in what the test then looks for.
	std::ifstream In(std::string(VANDREL_PROJECT_DIR "/Source/VandrelUI/Tests/Fixtures/") + Name);
	std::stringstream Text;
	Text << In.rdbuf();
	return Text.str();
}

FVector2D CentreOf(const UWidget* Widget)
{
	// The cached geometry is that of the last layout, so a widget that was just shown or moved
	// needs a Game->Frame() before its centre can be pressed.
	const FSlateRect Box = Widget->GetCachedGeometry().GetLayoutBoundingRect();
	return FVector2D((Box.Left + Box.Right) * 0.5, (Box.Top + Box.Bottom) * 0.5);
}

FSlateRect RectOf(const UWidget* Widget)
{
	// The same box serves as pixel bounds in FPicture::Count, which works as long as layout and
	// picture share one coordinate space. Like CentreOf, it is only as fresh as the last frame.
	return Widget->GetCachedGeometry().GetLayoutBoundingRect();
}

bool SameStyle(const FButtonStyle& A, const FButtonStyle& B)
{
	// Only the brushes of the four states are compared. Padding, sounds and the other parts of a
	// style may differ and the two still count as the same.
	return A.Normal == B.Normal && A.Hovered == B.Hovered && A.Pressed == B.Pressed &&
	       A.Disabled == B.Disabled;
}

// One screenshot, its pixels stored row by row, so the pixel at X, Y is Pixels[Y * Width + X]. A
// picture that was not taken has no size, and Count finds nothing in it.
struct FPicture
{
	int32 Width = 0;
	int32 Height = 0;
	TArray<FColor> Pixels;
	// Pixels inside Box that pass Test.
	template <typename TestType> int32 Count(const FSlateRect& Box, TestType Test) const
	{
		int32 Found = 0;
		// The box is cut to the picture, so one that reaches past an edge cannot index outside
		// Pixels. Edges are truncated to whole pixels and the right and bottom ones are left out:
		// a box from 10.6 to 20.9 covers columns 10 to 19.
		for (int32 Y = std::max(0, static_cast<int32>(Box.Top));
		     Y < std::min(Height, static_cast<int32>(Box.Bottom)); ++Y)
		{
			for (int32 X = std::max(0, static_cast<int32>(Box.Left));
			     X < std::min(Width, static_cast<int32>(Box.Right)); ++X)
			{
				Found += Test(Pixels[Y * Width + X]) ? 1 : 0;
			}
		}
		return Found;
	}
};

bool TearersInk(const FColor& Colour)
{
	// A strong red. This asks for green under 90 and WeaversInk for green over 110, so no pixel
	// passes both, and the two counts over one box stay independent.
	return Colour.R > 120 && Colour.G < 90 && Colour.B < 90;
}

bool WeaversInk(const FColor& Colour)
{
	// Green and blue with little red. The red limit of 110 also keeps out the near-white of
	// LightInk, which needs more than 150.
	return Colour.G > 110 && Colour.B > 100 && Colour.R < 110;
}

bool LightInk(const FColor& Colour)
{
	// All three channels must be bright, which takes in white or pale lettering and leaves out
	// both sides' caption colours.
	return Colour.R > 150 && Colour.G > 150 && Colour.B > 140;
}
} // namespace

// Each test runs in the same order: the constructor scripts the fakes and points the config at
// them, Start builds the game, Open shows the screen, and the destructor takes it all down and
// puts the config back. A test that needs other answers scripts them before Start, so that the
// first read already gets them.
class VandrelCharacterCreate : public testing::Test
{
protected:
	VandrelCharacterCreate() : Auth(Fake, "auth"), Character(Fake, "character"), Content(Fake, "content")
	{
		Auth.Set("POST", "/api/auth/player/login", FFakeAnswer::Json(200, Session("tok-1", 900, "acct-a")));
		Character.Set("GET", RosterPath, FFakeAnswer::Json(200, Roster));
		Character.Set("GET", AppearancePath, FFakeAnswer::Json(200, Fixture("savfolk_appearance.json")));
		Content.Set("GET", CreationPath, FFakeAnswer::Json(200, CreationCatalogue()));
		Configure(UVandrelAuthClient::ConfigSection, Auth.BaseUrl() + TEXT("/api/auth"));
		Configure(UVandrelCharacterClient::ConfigSection, Character.BaseUrl() + TEXT("/api/character"));
		Configure(UVandrelContentClient::ConfigSection, Content.BaseUrl() + TEXT("/api/content"));
		// Config written to GConfig does not reach a class default object that has already been
		// loaded, and new objects take their config values from that one. It is therefore reloaded
		// here, before Start makes a game.
		UVandrelCharacterClient::StaticClass()->GetDefaultObject()->ReloadConfig();
	}
	~VandrelCharacterCreate() override
	{
		// Game is null when the test never started one or reset its last one itself; there are
		// then no widgets to take down.
		if (Game != nullptr)
		{
			// Widgets leave the viewport while their world still exists, so a screen can clean up
			// after itself, its stage included, before the game goes.
			TArray<UUserWidget*> Up;
			UWidgetBlueprintLibrary::GetAllWidgetsOfClass(Game->World, Up, UUserWidget::StaticClass(), true);
			for (UUserWidget* Each : Up)
			{
				Each->RemoveFromParent();
			}
		}
		// The game goes before the old addresses return and before the fakes, which as members
		// outlive this body. Its clients thus never outlive the services they talk to.
		Game.reset();
		for (const TPair<FString, FString>& Each : Saved)
		{
			// A section that had no BaseUrl before the test is left with an empty one, since
			// Configure saved an empty string for it.
			GConfig->SetString(*Each.Key, TEXT("BaseUrl"), Each.Value, GGameIni);
		}
		// The default object still holds the loopback address until it reads the restored config,
		// and would hand it to the next test's clients.
		UVandrelCharacterClient::StaticClass()->GetDefaultObject()->ReloadConfig();
		if (!Bare.empty())
		{
			// Bare is set only by ContentWithBlueprint, and the empty check keeps this from
			// running on an empty path.
			std::filesystem::remove_all(Bare);
		}
	}
	// Call it once for each section. Saved keeps one value per section, so a second call would put
	// the test's own address in place of the one to restore.
	void Configure(const TCHAR* Section, const FString& Url)
	{
		FString Old;
		GConfig->GetString(Section, TEXT("BaseUrl"), Old, GGameIni);
		Saved.Add(Section, Old);
		GConfig->SetString(Section, TEXT("BaseUrl"), Url, GGameIni);
	}

	// The game on the menu map; signed in with its roster and catalogue read unless told otherwise.
	void Start(bool bSignIn = true, const FString& ContentDir = FString(), bool bReadCatalogue = true)
	{
		// The size is fixed because the picture test expects a width of 1920 and the pointer
		// positions come from this layout.
		Game = std::make_unique<FVandrelUITestGame>(FIntPoint(1920, 1080), NM_Standalone, ContentDir);
		FMapData Data;
		FString Error;
		// A map that cannot be loaded is passed over, so a game over a nearly empty content folder
		// still starts. Only a map that loads and then fails to spawn its actors is a failure.
		if (FMapLoader::LoadMapData(TEXT("/Game/Maps/MainMenu"), Data, Error))
		{
			ASSERT_TRUE(FMapLoader::SpawnActors(Game->World, Data, Error)) << Error.ToUtf8();
		}
		if (bSignIn)
		{
			// The login is answered over loopback while frames tick, so the session is waited for
			// before the roster is asked for.
			Game->GameInstance->GetSubsystem<UVandrelAuthClient>()->LogInAsPlayer(TEXT("reed@vandrel.test"),
			                                                                      TEXT("pw"));
			ASSERT_TRUE(FHttpTestFrame::TickUntil(
			    [&] { return Game->GameInstance->GetSubsystem<UVandrelAuthClient>()->HasPlayerSession(); }));
			Characters()->Refresh();
			// This waits for the request to end, not for it to succeed; what the roster held is
			// left to the tests to check.
			ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return !Characters()->IsRosterInFlight(); }));
		}
		if (bReadCatalogue)
		{
			// Either outcome moves the state off Unknown, so an unreadable catalogue ends the wait
			// too. Pass false for bReadCatalogue when the screen has to open before the catalogue
			// is there, above all when its answer is held back, as this wait would then have
			// nothing to end it.
			ContentClient()->RefreshCatalogue();
			ASSERT_TRUE(FHttpTestFrame::TickUntil(
			    [&] { return ContentClient()->GetCatalogueState() != EVandrelServiceState::Unknown; }));
		}
	}
	UVandrelCharacterClient* Characters() const
	{
		// Looked up afresh on each call, as are the two clients below, because a test may reset
		// Game and start another; a kept pointer would belong to the old game.
		return Game->GameInstance->GetSubsystem<UVandrelCharacterClient>();
	}
	UVandrelContentClient* ContentClient() const
	{
		return Game->GameInstance->GetSubsystem<UVandrelContentClient>();
	}
	UVandrelAppearanceClient* Appearance() const
	{
		return Game->GameInstance->GetSubsystem<UVandrelAppearanceClient>();
	}

	// Vandrel.Creator, as a player would type it.
	UVandrelCharacterCreateWidget* Open()
	{
		// The command only has a player controller to go through, so Start must have run. The
		// frame after it gives the new screen its first layout, without which CentreOf has no box
		// to aim at.
		Game->PC->ConsoleCommand(TEXT("Vandrel.Creator"));
		Game->Frame();
		TArray<UUserWidget*> Up;
		UWidgetBlueprintLibrary::GetAllWidgetsOfClass(Game->World, Up,
		                                              UVandrelCharacterCreateWidget::StaticClass(), true);
		// Screen is null when the command showed nothing, so callers assert on the result before
		// they use Screen or Named.
		Screen = Up.IsEmpty() ? nullptr : Cast<UVandrelCharacterCreateWidget>(Up.Last());
		return Screen;
	}
	bool AppearanceLanded()
	{
		// No test asks for the appearance catalogue by hand; the wait counts on it being requested
		// once the screen is up. False means it did not become Ready before TickUntil gave up.
		const bool bLanded = FHttpTestFrame::TickUntil(
		    [&] { return Appearance()->GetState() == EVandrelAppearanceCatalogueState::Ready; });
		// One more frame, so that what the screen builds from the catalogue is laid out before it
		// is clicked.
		Game->Frame();
		return bLanded;
	}
	template <typename T = UWidget> T* Named(const TCHAR* Name) const
	{
		// Null when the Blueprint has no widget of that name or it is not a T. It reads Screen's
		// tree, so Open must have succeeded first.
		return Cast<T>(Screen->WidgetTree->FindWidget(FName(Name)));
	}
	FString Text(const UTextBlock* Block) const { return Block->GetText().ToString(); }
	void Press(const FVector2D& At)
	{
		FSlateApplication& App = FSlateApplication::Get();
		// The pointer moves there before the button goes down, as a real mouse would, so that
		// Slate has seen it over the widget. The button stays down on return, which lets Press,
		// MoveTo and Release make up a drag.
		App.ProcessMouseMoveEvent(App.MakePointerEvent(At));
		App.ProcessMouseButtonDownEvent(App.MakePointerEvent(At, EKeys::LeftMouseButton));
		Game->Frame();
	}
	void MoveTo(const FVector2D& At)
	{
		FSlateApplication& App = FSlateApplication::Get();
		App.ProcessMouseMoveEvent(App.MakePointerEvent(At));
		Game->Frame();
	}
	void Release(const FVector2D& At)
	{
		FSlateApplication& App = FSlateApplication::Get();
		// No move is sent first, so after a drag give the position of the last MoveTo.
		App.ProcessMouseButtonUpEvent(App.MakePointerEvent(At, EKeys::LeftMouseButton));
		Game->Frame();
	}
	void Click(const UWidget* Widget)
	{
		// Checked here because callers pass Named's result straight in; a missing widget is then
		// reported as a failure instead of being read through a null pointer.
		ASSERT_NE(Widget, nullptr);
		// The centre is read once, before the press, so press and release land on the same point
		// even if the press changes the layout.
		const FVector2D At = CentreOf(Widget);
		Press(At);
		Release(At);
	}
	void Type(const FString& Typed)
	{
		// Characters go to whatever has the keyboard focus, so click the field first. Only
		// character events are sent, with no key down or up, and a single frame follows the whole
		// text.
		for (int32 Index = 0; Index < Typed.Len(); ++Index)
		{
			FSlateApplication::Get().ProcessKeyCharEvent(
			    FCharacterEvent(Typed[Index], FSlateApplication::Get().GetModifierKeys(), 0, false));
		}
		Game->Frame();
	}
	FPicture TakePicture()
	{
		FPicture Picture;
		// The callback fills the local Picture by reference, during the frame that follows the
		// request.
		const FDelegateHandle Handle = UGameViewportClient::OnScreenshotCaptured().AddLambda(
		    [&](int32 Width, int32 Height, const TArray<FColor>& Colors)
		    {
			    Picture.Width = Width;
			    Picture.Height = Height;
			    Picture.Pixels = Colors;
		    });
		// True asks for the interface in the picture too; without it there would be no captions or
		// tabs to count.
		FScreenshotRequest::RequestScreenshot(true);
		Game->Frame();
		// Unbound before returning, as a later screenshot would otherwise write through a
		// reference to a Picture that is gone.
		UGameViewportClient::OnScreenshotCaptured().Remove(Handle);
		// If no capture came, this is still the empty picture, in which every count is 0. A test
		// that expects a count of 0 should therefore check the width first.
		return Picture;
	}
	// A content folder of this Blueprint only, written from the shipped one through Edit.
	FString ContentWithBlueprint(const char* Tag, const std::function<void(std::string&)>& Edit)
	{
		// The tag and process id keep runs side by side out of each other's folders. The path is
		// kept in Bare so that the destructor can remove the folder.
		Bare = std::filesystem::temp_directory_path() /
		       ("vandrel-create-" + std::string(Tag) + "-" + std::to_string(::getpid()));
		std::filesystem::create_directories(Bare / "UI");
		// With a null Edit the UI folder stays empty, which is how the last test gets a content
		// folder without the Blueprint.
		if (Edit)
		{
			std::ifstream In(std::string(VANDREL_PROJECT_DIR "/Content/UI/WBP_VandrelCharacterCreate.json"));
			std::stringstream Text;
			Text << In.rdbuf();
			std::string Blueprint = Text.str();
			Edit(Blueprint);
			// The stream is a temporary that closes at the end of this statement, so the file is
			// complete before a game reads the folder.
			std::ofstream(Bare / "UI" / "WBP_VandrelCharacterCreate.json") << Blueprint;
		}
		return FString(std::string_view(Bare.string()));
	}

	// Members are built in this order and destroyed in reverse. Log comes first so that it covers
	// the whole test, and Fake comes before the three services because they are constructed from
	// it.
	FVandrelUILog Log;
	FLoopbackServiceFake Fake;
	FScriptedService Auth;
	FScriptedService Character;
	FScriptedService Content;
	// Config section to the BaseUrl it held before the test.
	TMap<FString, FString> Saved;
	std::unique_ptr<FVandrelUITestGame> Game;
	// Not owned. It is valid from a successful Open until the screen or its game goes, and a later
	// Open replaces it.
	UVandrelCharacterCreateWidget* Screen = nullptr;
	std::filesystem::path Bare;
};

// One long walk over the identity page in which each part starts from the state the last one left.
// The log counts add up over the whole test, so a new step that logs one of these lines changes
// the numbers expected further down.
TEST_F(VandrelCharacterCreate, TheCommandShowsTheScreenWithItsOptionsAndTheNameAndSidesWorkThroughTheViewport)
{
	Start();
	TSharedRef<SViewport> Viewport = UE::UI::GetOrCreateViewportWidget(Game->Viewport);
	UUserWidget* Below = CreateWidget<UUserWidget>(Game->PC);
	UUserWidget* Above = CreateWidget<UUserWidget>(Game->PC);
	// One widget goes on each side of the expected z-order, so the screen must come second of the
	// three in the viewport's contents.
	Below->AddToViewport(999);
	Above->AddToViewport(1001);
	ASSERT_NE(Open(), nullptr);
	const TArray<TSharedRef<SWidget>> Contents = Viewport->GetContents();
	ASSERT_EQ(Contents.Num(), 3);
	EXPECT_EQ(&Contents[1].Get(), &Screen->TakeWidget().Get()) << "the screen stands at z-order 1000";
	EXPECT_FALSE(Game->PC->GetInputMode().bGameInput);
	EXPECT_TRUE(Game->PC->bShowMouseCursor);
	// Both helpers are taken away again so that they cannot come between the pointer and the
	// screen in the clicks below.
	Above->RemoveFromParent();
	Below->RemoveFromParent();
	Game->Frame();

	const FString Name = Screen->GetName();
	// The screen opens on the Weavers' side, vavarna: savfolk and askatna make the two people
	// tiles, and vaktare, stigfinnare and eldbarare the three Calling tiles.
	EXPECT_EQ(
	    Log.Count(Name + TEXT(": character creator ready, 2 people tile(s), 3 calling tile(s), session yes, "
	                          "stage up")),
	    1)
	    << Log.Dump();
	EXPECT_EQ(Screen->GetChosenPeople(), 0);
	EXPECT_EQ(Screen->GetChosenCalling(), 0);
	EXPECT_EQ(Text(Screen->PeopleTile0Label), TEXT("Savfolk"));
	EXPECT_EQ(Text(Screen->PeopleTile1Label), TEXT("Askatna"));
	// Two peoples fill tiles 0 and 1, and a tile without an entry is collapsed, not left blank.
	EXPECT_EQ(Screen->PeopleTile2->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(Text(Screen->CallingTile2Label), TEXT("Ember Bearer"));
	EXPECT_EQ(Text(Screen->PeopleDescriptionText), TEXT("Reed cutters of the slow rivers."));
	EXPECT_EQ(Text(Screen->CallingDescriptionText), TEXT("Holds the line."));
	EXPECT_EQ(Text(Screen->RosterText), TEXT("2 of 8 characters"));
	EXPECT_EQ(Named<UImage>(TEXT("PeopleTile0Art"))->GetVisibility(), ESlateVisibility::HitTestInvisible);
	EXPECT_NE(Named<UImage>(TEXT("PeopleTile0Art"))->GetBrush().GetResourceObject(), nullptr);
	EXPECT_EQ(Named<UImage>(TEXT("CallingTile2Art"))->GetVisibility(), ESlateVisibility::Collapsed);
	// At least one, not exactly one, because the warning may come again when the tiles are filled
	// again.
	EXPECT_GE(Log.Warnings(
	              TEXT("creator: no T_Calling_ texture for 'eldbarare' (Ember Bearer) under /Game/UI/Art -- "
	                   "its tile shows no picture")),
	          1);
	EXPECT_EQ(Text(Named<UTextBlock>(TEXT("SubtitleForWeavers"))), TEXT("Keepers of the weave"));
	EXPECT_EQ(Text(Named<UTextBlock>(TEXT("CaptionLeft1ForTearers"))), TEXT("BREAK WHAT BINDS"));
	EXPECT_GE(Log.Count(Name + TEXT(": 7 creator line(s) written from 6 row(s)")), 1) << Log.Dump();
	EXPECT_EQ(Text(Screen->NameHintText), TEXT("0 / 24"));
	EXPECT_FALSE(Screen->IdentityNextButton->GetIsEnabled());

	// Typing through the viewport: the counter follows and NEXT opens at the minimum of three.
	Click(Screen->NameField);
	// Two letters are one short of the minimum, so both forward buttons must stay off; the third
	// letter, typed next, opens them.
	Type(TEXT("Se"));
	EXPECT_EQ(Text(Screen->NameHintText), TEXT("2 / 24"));
	EXPECT_FALSE(Screen->IdentityNextButton->GetIsEnabled());
	EXPECT_FALSE(Screen->CreateButton->GetIsEnabled());
	EXPECT_EQ(Screen->NamePlaceholderText->GetVisibility(), ESlateVisibility::Collapsed);
	Type(TEXT("d"));
	EXPECT_TRUE(Screen->IdentityNextButton->GetIsEnabled());
	EXPECT_TRUE(Screen->CreateButton->GetIsEnabled());
	Type(TEXT("gewi"));
	EXPECT_EQ(Text(Screen->NameHintText), TEXT("7 / 24"));

	// The Tearers: the lists refilter, the forward buttons wear the Tearers' carrier, the side's widgets
	// show.
	const FButtonStyle OwnNext = Screen->IdentityNextButton->GetStyle();
	// These are copies, not references, because the click on the Tearers' side changes the
	// buttons' styles and the way back to the Weavers is compared with them.
	const FButtonStyle OwnCreate = Screen->CreateButton->GetStyle();
	const FButtonStyle OwnAppearanceNext = Screen->AppearanceNextButton->GetStyle();
	Click(Screen->SideTileTearers);
	EXPECT_EQ(Screen->GetSide(), TEXT("rivarna"));
	// Of the three peoples, rotfolk belongs to rivarna and askatna to both sides. Of the four
	// Callings, skuggare belongs to rivarna and vaktare names no side.
	EXPECT_EQ(Log.Count(TEXT("creator: 2 of 3 people(s) are on side 'rivarna'")), 1) << Log.Dump();
	EXPECT_EQ(Log.Count(TEXT("creator: 2 of 4 Calling(s) are on side 'rivarna'")), 1) << Log.Dump();
	EXPECT_EQ(
	    Log.Count(Name +
	              TEXT(": the Tearers' side -- 4 per-side widget(s) shown, 4 hidden, 3 set actor(s) lit")),
	    1)
	    << Log.Dump();
	EXPECT_EQ(Text(Screen->PeopleTile0Label), TEXT("Rotfolk"));
	EXPECT_EQ(Screen->GetChosenPeople(), 0) << "the gone savfolk leaves the first of the side chosen";
	EXPECT_EQ(Text(Screen->CallingTile1Label), TEXT("Shade"));
	EXPECT_NE(Named<UImage>(TEXT("CallingTile1Art"))->GetBrush().GetResourceObject(), nullptr)
	    << "a picture named after the display name stands in for one named after the slug";
	EXPECT_EQ(Named<UImage>(TEXT("CallingTile1Art"))->GetVisibility(), ESlateVisibility::HitTestInvisible);
	EXPECT_EQ(Named(TEXT("SubtitleForWeavers"))->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(Named(TEXT("SubtitleForTearers"))->GetVisibility(), ESlateVisibility::HitTestInvisible);
	const FSlateBrush& Carrier = Screen->CreateCarrierTearers->GetBrush();
	// All four states must wear the same carrier, or a button would fall back to the Weavers' look
	// when hovered, pressed or disabled.
	for (UButton* Forward : {Screen->CreateButton, Screen->IdentityNextButton, Screen->AppearanceNextButton})
	{
		const FButtonStyle& Style = Forward->GetStyle();
		EXPECT_TRUE(Style.Normal == Carrier && Style.Hovered == Carrier && Style.Pressed == Carrier &&
		            Style.Disabled == Carrier)
		    << Forward->GetName().ToUtf8();
	}
	EXPECT_TRUE(Screen->SideTileTearers->GetStyle().Normal == Screen->ChosenCarrierTearers->GetBrush());
	EXPECT_TRUE(Screen->SideTileWeavers->GetStyle().Normal == Screen->RestingCarrier->GetBrush());
	// On this side tile 1 is askatna, who names no side of its own.
	Click(Screen->PeopleTile1);
	EXPECT_EQ(Screen->GetChosenPeople(), 1);
	// The count is two because the side click logged the same line once already.
	EXPECT_EQ(Log.Count(TEXT("creator: 2 of 4 Calling(s) are on side 'rivarna'")), 2)
	    << "a people of both sides filters the Callings by the chosen side";
	Click(Screen->PeopleTile1);
	EXPECT_EQ(Screen->GetChosenPeople(), 1) << "the chosen tile again changes nothing";

	// Going back must restore the styles taken above exactly. Askatna stands at index 1 in both
	// sides' lists, after rotfolk there and after savfolk here, so the chosen index stays 1.
	Click(Screen->SideTileWeavers);
	EXPECT_TRUE(SameStyle(Screen->IdentityNextButton->GetStyle(), OwnNext));
	EXPECT_TRUE(SameStyle(Screen->CreateButton->GetStyle(), OwnCreate));
	EXPECT_TRUE(SameStyle(Screen->AppearanceNextButton->GetStyle(), OwnAppearanceNext));
	EXPECT_EQ(Text(Screen->PeopleTile0Label), TEXT("Savfolk"));
	EXPECT_EQ(Screen->GetChosenPeople(), 1) << "askatna is on both sides and stays chosen";
	Click(Screen->CallingTile1);
	EXPECT_EQ(Screen->GetChosenCalling(), 1);
	// Tile 1 is stigfinnare, whose row has no description; the text is emptied so that the last
	// Calling's does not stay up.
	EXPECT_EQ(Text(Screen->CallingDescriptionText), TEXT(""));
	ContentClient()->RefreshCatalogue();
	// The first read already moved the state off Unknown, so the wait is on the request itself.
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return !ContentClient()->IsCatalogueInFlight(); }));
	Game->Frame();
	EXPECT_EQ(Log.Count(Name + TEXT(": catalogue arrived, 2 people(s), 3 calling(s)")), 1) << Log.Dump();
	EXPECT_EQ(Screen->GetChosenPeople(), 1) << "a new catalogue keeps the choices it still holds";
	EXPECT_EQ(Screen->GetChosenCalling(), 1);
	// The shipped Blueprint has the carriers, so this warning must not appear; the sparse
	// Blueprint's test expects the same text.
	EXPECT_EQ(Log.Warnings(
	              Name + TEXT(": no selection carriers in this Blueprint, so no tile shows which is chosen; "
	                          "run game/Scripts/make-widget-blueprints")),
	          0);

	Click(Screen->BackButton);
	EXPECT_EQ(Log.Warnings(Name +
	                       TEXT(": BACK pressed and nothing is listening -- this widget was opened without a "
	                            "shell, so there is nowhere to go back to")),
	          1);
	// Held weakly, because the stage is to be destroyed along with the screen and the pointer is
	// then asked whether it still stands.
	TWeakObjectPtr<AVandrelCreatorStage> Stage = Screen->GetStage();
	Screen->RemoveFromParent();
	Game->Frame();
	EXPECT_FALSE(Stage.IsValid());
	EXPECT_EQ(Log.Count(Name + TEXT(": creator stage destroyed with the screen")), 1);
}

// The opening look may come from either savfolk preset, so the base is read from the screen and
// the expected names are built from it. The test goes from page 0 to 2 and back, and later parts
// rely on the choices made earlier.
TEST_F(VandrelCharacterCreate, ThePagesArePlannedFromTheCatalogueAndTheirControlsChangeTheLook)
{
	Start();
	ASSERT_NE(Open(), nullptr);
	// The page controls are planned from the appearance catalogue, so none can be clicked before
	// it has landed.
	ASSERT_TRUE(AppearanceLanded()) << Log.Dump();
	const FString Name = Screen->GetName();
	EXPECT_EQ(Log.Count(Name + TEXT(": 63 page control(s) wired through 65 relay(s)")), 1) << Log.Dump();
	// Counted without the screen's name, so that the controls are shown to be wired once over the
	// whole test.
	EXPECT_EQ(Log.Capture.CountContaining(TEXT(" page control(s) wired through ")), 1);
	// Only the prefix is matched, since sav_fair and sav_broad are both possible.
	EXPECT_EQ(Log.Capture.CountContaining(Name + TEXT(": opening look for 'savfolk' drawn from sav_")), 1)
	    << Log.Dump();

	Click(Screen->NameField);
	Type(TEXT("Sedge"));
	Click(Screen->IdentityNextButton);
	ASSERT_EQ(Screen->GetPage(), 1);
	AVandrelCreatorStage* Stage = Screen->GetStage();
	ASSERT_NE(Stage, nullptr);
	EXPECT_TRUE(Stage->IsCloseUp());
	ASSERT_NE(Screen->FaceViewImage->GetBrush().GetResourceObject(), nullptr);
	EXPECT_EQ(Screen->FaceViewImage->GetBrush().GetResourceObject()->GetName(),
	          TEXT("CreatorFaceViewTarget"));
	EXPECT_EQ(Screen->IdentityPage->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(Screen->AppearancePage->GetVisibility(), ESlateVisibility::SelfHitTestInvisible);
	EXPECT_EQ(Text(Named<UTextBlock>(TEXT("AppearanceTab0Label"))), TEXT("FACE"));
	// The catalogue fills four tabs, so the fifth stays hidden. In the same way the face has three
	// sliders here, and the fourth row is collapsed.
	EXPECT_EQ(Named(TEXT("AppearanceTab4"))->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(Text(Named<UTextBlock>(TEXT("AppearanceSlider2Label"))), TEXT("Jawline"));
	EXPECT_EQ(Named(TEXT("AppearanceSlider3Row"))->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(Log.Capture.CountContaining(Name +
	                                      TEXT(": creator page appearance, tab FACE, 4 tab(s), 20 control(s) "
	                                           "from the rows")),
	          1)
	    << Log.Dump();

	// A face tile: the second face of the drawn base, and the stage dresses again.
	const FString Base = Screen->GetChosenBase();
	// The opening look may already have logged this line, so the click is measured as one more
	// than the count so far.
	const int32 Stood =
	    Log.Capture.CountContaining(Name + TEXT(": creator stage stands its own body for 'savfolk'"));
	Click(Named(TEXT("AppearanceTile1")));
	// Tiles count from 0 and the faces' names from 1, so tile 1 is face_2 of the drawn base.
	EXPECT_EQ(Screen->GetChoices().FindRef(TEXT("face_preset")), TEXT("savfolk_") + Base + TEXT("_face_2"));
	EXPECT_EQ(Log.Capture.CountContaining(Name + TEXT(": creator stage stands its own body for 'savfolk'")),
	          Stood + 1)
	    << Log.Dump();
	EXPECT_TRUE(Named<UButton>(TEXT("AppearanceTile1"))->GetStyle().Normal ==
	            Screen->ChosenCarrierWeavers->GetBrush());

	// A slider's More steps by its step size of the range.
	const float Brow =
	    Screen->GetSliders().Contains(TEXT("face_brow")) ? Screen->GetSliders()[TEXT("face_brow")] : 0.5f;
	// Brow falls back to 0.5 when the look has no entry for that slider. The expected value is
	// capped at 1: from 0.97, a step of 0.05 would give 1, not 1.02.
	const float Step = Named<USlider>(TEXT("AppearanceSlider0Slider"))->GetStepSize();
	ASSERT_GT(Step, 0.0f);
	Click(Named(TEXT("AppearanceSlider0More")));
	EXPECT_NEAR(Screen->GetSliders().FindRef(TEXT("face_brow")), std::min(Brow + Step, 1.0f), 1e-6);
	EXPECT_NEAR(Named<USlider>(TEXT("AppearanceSlider0Slider"))->GetValue(), std::min(Brow + Step, 1.0f),
	            1e-6);

	// The scar is optional: a second click on the chosen one clears it.
	Click(Named(TEXT("AppearanceTab2")));
	EXPECT_EQ(Screen->GetSelectedTab(), 2);
	EXPECT_EQ(Log.Count(Name + TEXT(": appearance tab SCARS")), 1);
	// Tiles belong to the selected tab, so AppearanceTile0 is now the first scar and no longer a
	// face.
	Click(Named(TEXT("AppearanceTile0")));
	EXPECT_EQ(Screen->GetChoices().FindRef(TEXT("scar")), TEXT("brow_split"));
	Click(Named(TEXT("AppearanceTile0")));
	EXPECT_FALSE(Screen->GetChoices().Contains(TEXT("scar")));
	Click(Named(TEXT("AppearanceTab1")));
	const FString Hair = Screen->GetChoices().FindRef(TEXT("hair_style"));
	Click(Named(TEXT("AppearanceTile0")));
	// A second click is what cleared the scar. The hair style is required, so here it must leave
	// cropped chosen.
	Click(Named(TEXT("AppearanceTile0")));
	EXPECT_EQ(Screen->GetChoices().FindRef(TEXT("hair_style")), TEXT("cropped")) << "a required choice stays";

	// PRESETS: the base's preset is adopted whole.
	Click(Named(TEXT("AppearanceTab3")));
	EXPECT_EQ(Text(Named<UTextBlock>(TEXT("AppearanceTilesHeader"))), TEXT("PRESETS"));
	Click(Named(TEXT("AppearanceTile0")));
	// The catalogue has one savfolk preset for each base, so tile 0 under PRESETS is the one that
	// fits the drawn base.
	const TCHAR* const Preset = Base == TEXT("feminine") ? TEXT("sav_fair") : TEXT("sav_broad");
	EXPECT_EQ(Log.Count(Name + TEXT(": preset ") + Preset + TEXT(" adopted")), 1) << Log.Dump();
	// Both presets carry the second face of their own base and no scar, so the same two checks
	// hold whichever was drawn.
	EXPECT_EQ(Screen->GetChoices().FindRef(TEXT("face_preset")), TEXT("savfolk_") + Base + TEXT("_face_2"));
	EXPECT_FALSE(Screen->GetChoices().Contains(TEXT("scar")));

	// Paging the tiles: Next moves by the tile count, Prev never below 0.
	Screen->HandleControl(FName(TEXT("AppearanceTilesPage")), 0, 1, 0.0f);
	EXPECT_EQ(Screen->GetTileOffset(), 3);
	Screen->HandleControl(FName(TEXT("AppearanceTilesPage")), 0, -1, 0.0f);
	Screen->HandleControl(FName(TEXT("AppearanceTilesPage")), 0, -1, 0.0f);
	EXPECT_EQ(Screen->GetTileOffset(), 0);

	// The body page: the base toggle carries the second face to the other base.
	Click(Named(TEXT("AppearanceTab0")));
	// The second face is chosen again so that the switch of base below starts from a known one.
	Click(Named(TEXT("AppearanceTile1")));
	Click(Screen->AppearanceNextButton);
	ASSERT_EQ(Screen->GetPage(), 2);
	EXPECT_FALSE(Stage->IsCloseUp());
	EXPECT_EQ(Text(Named<UTextBlock>(TEXT("BodySectionHeader"))), TEXT("BODY CUSTOMISATION"));
	const bool bFeminine = Base == TEXT("feminine");
	// Toggle 0 is feminine and toggle 1 masculine; the click goes to the one that is not drawn,
	// since pressing the current base would show no change.
	Click(Named(bFeminine ? TEXT("BodyToggle1") : TEXT("BodyToggle0")));
	const FString Other = bFeminine ? TEXT("masculine") : TEXT("feminine");
	EXPECT_EQ(Screen->GetChosenBase(), Other);
	EXPECT_EQ(Log.Count(Name + TEXT(": base ") + Other), 1);
	// Face names include the base, so keeping the old name would leave a face of the wrong body.
	// From feminine, savfolk_feminine_face_2 becomes savfolk_masculine_face_2.
	EXPECT_EQ(Screen->GetChoices().FindRef(TEXT("face_preset")), TEXT("savfolk_") + Other + TEXT("_face_2"));
	EXPECT_EQ(Text(Named<UTextBlock>(TEXT("BodySmall0Label"))), TEXT("Heavy"));
	Click(Screen->BodyBackButton);
	EXPECT_EQ(Screen->GetPage(), 1);
	Click(Screen->AppearanceBackButton);
	EXPECT_EQ(Screen->GetPage(), 0);
	EXPECT_EQ(Screen->AppearancePage->GetVisibility(), ESlateVisibility::Collapsed);
}

// The yaw is kept from 0 up to 360, so turns that go below 0 come round from the top. The exact
// angles rest on the stage starting at 0.
TEST_F(VandrelCharacterCreate, TheStageTurnsByItsButtonsAndByADragInsideItsArea)
{
	Start();
	ASSERT_NE(Open(), nullptr);
	ASSERT_TRUE(AppearanceLanded());
	AVandrelCreatorStage* Stage = Screen->GetStage();
	ASSERT_NE(Stage, nullptr);
	ASSERT_NE(Stage->GetBodyMesh(), nullptr) << Log.Dump();
	ASSERT_EQ(Stage->GetYaw(), 0.0f);
	EXPECT_TRUE(Screen->TurnLeftButton->GetIsEnabled());
	const FString Name = Screen->GetName();
	Click(Screen->TurnLeftButton);
	EXPECT_EQ(Stage->GetYaw(), 15.0f);
	EXPECT_EQ(Log.Count(Name + TEXT(": stage turned left to yaw 15.0")), 1);
	Click(Screen->TurnRightButton);
	Click(Screen->TurnRightButton);
	// Two turns right from 15 go through 0 to -15, which is kept as 345.
	EXPECT_EQ(Stage->GetYaw(), 345.0f);
	EXPECT_EQ(Log.Count(Name + TEXT(": stage turned right to yaw 345.0")), 1);
	Click(Screen->TurnLeftButton);
	// Back at 0, as 345 and 15 make a full circle; the drag below is reckoned from here.
	ASSERT_EQ(Stage->GetYaw(), 0.0f);

	const FVector2D From = CentreOf(Screen->StageDragArea);
	// The drag is made of parts: press, two moves, release. It ends 80 pixels to the right and
	// takes off half a degree for each, so 0 becomes -40, kept as 320. The 4 pixels downward do
	// not count.
	Press(From);
	EXPECT_TRUE(Screen->IsDragging());
	MoveTo(From + FVector2D(30.0, 0.0));
	MoveTo(From + FVector2D(80.0, 4.0));
	Release(From + FVector2D(80.0, 4.0));
	EXPECT_FALSE(Screen->IsDragging());
	EXPECT_NEAR(Stage->GetYaw(), 320.0f, 1e-3);
	EXPECT_EQ(Log.Count(Name + TEXT(": stage dragged to yaw 320.0")), 1) << Log.Dump();

	const FSlateRect Area = RectOf(Screen->StageDragArea);
	// Taken 40 pixels past the right edge of the area. The same 80 pixel move follows, so a drag
	// begun by mistake would show as 280.
	const FVector2D Outside(Area.Right + 40.0, Area.Top + 20.0);
	Press(Outside);
	EXPECT_FALSE(Screen->IsDragging()) << "a press outside the area starts no drag";
	MoveTo(Outside + FVector2D(80.0, 0.0));
	Release(Outside + FVector2D(80.0, 0.0));
	EXPECT_NEAR(Stage->GetYaw(), 320.0f, 1e-3);
}

// The captions and tabs are checked by counting pixels of their colour inside their boxes, which
// shows that they are really drawn and not merely set visible. The low limits ask for some
// lettering, not for exact shapes.
TEST_F(VandrelCharacterCreate, PicturesShowTheSidesCaptionAndTheAppearanceTabs)
{
	Start();
	ASSERT_NE(Open(), nullptr);
	ASSERT_TRUE(AppearanceLanded());
	UWidget* Weavers = Named(TEXT("CaptionLeft1ForWeavers"));
	UWidget* Tearers = Named(TEXT("CaptionLeft1ForTearers"));
	// Taken while the Weavers' caption is up, because it is hidden later and the test then has to
	// look at the place where it stood.
	const FSlateRect WeaversBox = RectOf(Weavers);
	FPicture Picture = TakePicture();
	// Asserted first, since the counts below mean nothing if no picture came.
	ASSERT_EQ(Picture.Width, 1920);
	EXPECT_GT(Picture.Count(WeaversBox, WeaversInk), 20) << "the Weavers' caption shows on their side";

	Click(Screen->SideTileTearers);
	Game->Frame();
	Picture = TakePicture();
	// Read only now, as this caption was collapsed and had no box of its own until the side
	// changed.
	const FSlateRect TearersBox = RectOf(Tearers);
	EXPECT_GT(TearersBox.Right - TearersBox.Left, 10.0f);
	EXPECT_GT(Picture.Count(TearersBox, TearersInk), 20);
	EXPECT_EQ(Picture.Count(WeaversBox, WeaversInk), 0);
	EXPECT_EQ(Picture.Count(WeaversBox, TearersInk), 0)
	    << "nothing is drawn where the Weavers' caption stood";

	Click(Screen->SideTileWeavers);
	Click(Screen->NameField);
	Type(TEXT("Sedge"));
	Click(Screen->IdentityNextButton);
	Game->Frame();
	Picture = TakePicture();
	for (const TCHAR* Tab :
	     {TEXT("AppearanceTab0"), TEXT("AppearanceTab1"), TEXT("AppearanceTab2"), TEXT("AppearanceTab3")})
	{
		EXPECT_GT(Picture.Count(RectOf(Named(Tab)), LightInk), 10) << FString(Tab).ToUtf8();
	}
	// The collapsed fifth tab must leave no lettering behind in the space kept for it.
	EXPECT_EQ(Picture.Count(RectOf(Named(TEXT("AppearanceTab4Size"))), LightInk), 0);
	UTextBlock* Value = Named<UTextBlock>(TEXT("AppearanceSlider0Value"));
	EXPECT_EQ(Text(Value), TEXT("0"));
	EXPECT_GT(Picture.Count(RectOf(Value), LightInk), 3);
}

// Three games run one after another over the same fakes and log. Before each new Start the old
// screen is removed and Game is reset, and the content answer is scripted again for the next case.
TEST_F(VandrelCharacterCreate, AnUnsendableSlugKeepsNextOffAndWithoutASessionTheScreenSaysSoAndTheStageWaits)
{
	// The space makes the slug unfit to send. It has to be scripted before Start, which reads the
	// catalogue.
	Content.Set("GET", CreationPath, FFakeAnswer::Json(200, CreationCatalogue("Sav Folk")));
	Start();
	ASSERT_NE(Open(), nullptr);
	EXPECT_EQ(Log.Errors(TEXT(
	              "people slug 'Sav Folk' is not a plain ASCII identifier. It would be sent as people_id "
	              "and matched against the peoples table, and the service would answer 409 "
	              "no_such_referent naming a foreign key -- which reads as an unseeded database rather "
	              "than as a bad payload")),
	          1)
	    << Log.Dump();
	EXPECT_FALSE(Screen->IsCatalogueReady());
	Click(Screen->NameField);
	Type(TEXT("Sedge"));
	// The name has five letters and would open NEXT by itself, so it is the refused catalogue that
	// keeps it off.
	EXPECT_FALSE(Screen->IdentityNextButton->GetIsEnabled());
	EXPECT_FALSE(Screen->CreateButton->GetIsEnabled());
	Screen->RemoveFromParent();
	Game.reset();

	// Signed out, before the catalogue: no options, nobody on the stage and its turns off.
	Content.Set("GET", CreationPath, FFakeAnswer::Json(200, CreationCatalogue()));
	// The answer is held so that the screen opens with the catalogue still on its way; Start is
	// told not to wait for it.
	Content.Hold(CreationPath);
	Start(false, FString(), false);
	ASSERT_NE(Open(), nullptr);
	EXPECT_EQ(
	    Log.Count(Screen->GetName() + TEXT(": character creator ready, 0 people tile(s), 0 calling tile(s), "
	                                       "session no, stage up")),
	    1)
	    << Log.Dump();
	EXPECT_EQ(Text(Screen->StatusText),
	          TEXT("You are not signed in, so a character cannot be created. Sign in from "
	               "the login screen and try again."));
	EXPECT_FALSE(Screen->TurnLeftButton->GetIsEnabled());
	EXPECT_FALSE(Screen->TurnRightButton->GetIsEnabled());
	// With no people to choose there is no slug to name, and the line shows a dash in its place.
	EXPECT_GE(Log.Capture.CountContaining(Screen->GetName() + TEXT(": creator stage waits for '-'")), 1);
	Content.Release(CreationPath);
	// The screen is already up when the held answer goes out, so this also covers a catalogue that
	// lands late.
	ASSERT_TRUE(FHttpTestFrame::TickUntil(
	    [&] { return ContentClient()->GetCatalogueState() == EVandrelServiceState::Reachable; }));
	Game->Frame();
	EXPECT_EQ(Log.Count(Screen->GetName() + TEXT(": catalogue arrived, 2 people(s), 3 calling(s)")), 1)
	    << Log.Dump();
	Click(Screen->NameField);
	Type(TEXT("Sedge"));
	// NEXT needs a catalogue and a long enough name; CREATE needs a session as well.
	EXPECT_TRUE(Screen->IdentityNextButton->GetIsEnabled());
	EXPECT_FALSE(Screen->CreateButton->GetIsEnabled()) << "CREATE waits for a session";
	Screen->RemoveFromParent();
	Game.reset();

	// A catalogue that cannot be read leaves nothing to choose, and says so.
	Content.Set("GET", CreationPath, FFakeAnswer::Json(500, R"({"error":"down"})"));
	// Start does not read the catalogue here, so the failure reaches a screen that is already
	// open.
	Start(true, FString(), false);
	ASSERT_NE(Open(), nullptr);
	ASSERT_TRUE(FHttpTestFrame::TickUntil(
	    [&] { return ContentClient()->GetCatalogueState() == EVandrelServiceState::Unreachable; }));
	Game->Frame();
	// The reason is taken from the client, so the test does not depend on its wording.
	EXPECT_EQ(Log.Warnings(Screen->GetName() + TEXT(": no catalogue (") +
	                       ContentClient()->GetCatalogueFailure() + TEXT(")")),
	          1)
	    << Log.Dump();
	EXPECT_EQ(Text(Screen->StatusText),
	          TEXT("The peoples and Callings could not be read from the server, so there "
	               "is nothing to choose from yet. Try again in a moment."));
	EXPECT_EQ(Screen->PeopleTile0->GetVisibility(), ESlateVisibility::Collapsed);
}

TEST_F(VandrelCharacterCreate, ASparseBlueprintWarnsOfItsCarriersAndNamesWhatItCannotDraw)
{
	// No resting carrier, and three appearance slider rows; the catalogue gains a fourth face morph.
	const FString Dir =
	    ContentWithBlueprint("sparse",
	                         [](std::string& Blueprint)
	                         {
		                         // Renames the first place where the name stands in full between
		                         // quotes, so a longer name that merely begins with it is not
		                         // touched. The screen then finds no widget under the old name. A
		                         // name that is not there fails the test instead of leaving the
		                         // Blueprint unchanged.
		                         const auto Rename = [&](const std::string& From, const std::string& To)
		                         {
			                         const std::string Quoted = "\"" + From + "\"";
			                         const size_t At = Blueprint.find(Quoted);
			                         ASSERT_NE(At, std::string::npos) << From;
			                         Blueprint.replace(At, Quoted.size(), "\"" + To + "\"");
		                         };
		                         Rename("RestingCarrier", "RestingCarrierGone");
		                         Rename("AppearanceSlider3Row", "AppearanceSliderFourRow");
	                         });
	std::string Catalogue = Fixture("savfolk_appearance.json");
	const std::string Eyes = R"("id": "eye_colour",)";
	const size_t At = Catalogue.find(Eyes);
	ASSERT_NE(At, std::string::npos);
	// The new entry goes in front of the brace that opens the eye_colour object, and its closing
	// comma keeps the list valid. It thus follows the morphs listed before it and is the one left
	// over when three rows are filled.
	Catalogue.insert(Catalogue.rfind('{', At),
	                 R"({"id":"face_chin","name":"Chin","group":"face","kind":"morph","required":true,)"
	                 R"("minimum":0,"maximum":1,"default":0.5},)");
	// Replaces the answer the constructor scripted, before Start makes the game that will read it.
	Character.Set("GET", AppearancePath, FFakeAnswer::Json(200, Catalogue));
	Start(true, Dir);
	ASSERT_NE(Open(), nullptr);
	ASSERT_TRUE(AppearanceLanded());
	const FString Carriers =
	    Screen->GetName() + TEXT(": no selection carriers in this Blueprint, so no tile shows "
	                             "which is chosen; run game/Scripts/make-widget-blueprints");
	// How often the tiles are styled on opening is not fixed here, so the next click is measured
	// against this count.
	const int32 Before = Log.Warnings(Carriers);
	EXPECT_GE(Before, 1);
	// The tile's handler is called directly, without the pointer; what is tested is the restyle
	// that follows it.
	Screen->HandleCallingTile1();
	EXPECT_EQ(Log.Warnings(Carriers), Before + 1) << "every restyle warns";
	EXPECT_TRUE(SameStyle(Screen->PeopleTile0->GetStyle(), Screen->PeopleTile1->GetStyle()))
	    << "no tile shows which is chosen";
	// No name was typed, so NEXT itself is off; calling its handler is what opens the appearance
	// page here.
	Screen->HandleIdentityNext();
	EXPECT_EQ(Log.Capture.CountContaining(TEXT(", not drawn: face_chin (face)")), 1) << Log.Dump();
	// The face now has four morphs for three rows. The plan keeps three, and the log line names
	// face_chin as the one not drawn.
	EXPECT_EQ(Screen->GetPages().Tabs[0].Sliders.Num(), 3);
}

TEST_F(VandrelCharacterCreate, TilePicturesAreFoundByIdElseByTheDisplayNameWithoutSpaces)
{
	Start(false);
	struct FCase
	{
		const TCHAR* Prefix;
		FName Id;
		const TCHAR* DisplayName;
		// An empty name means that no texture is to be found.
		const TCHAR* Want;
	};
	// In order: an id with a picture wins over the display name; skuggare has none, so "Sha de" is
	// joined to Shade; without an id the name is used alone, its outer spaces dropped; eldbarare
	// has a picture under neither; a name of spaces leaves nothing to look for; and an empty
	// prefix finds nothing even with a good id.
	for (const FCase& Case :
	     {FCase{TEXT("T_People_"), FName(TEXT("savfolk")), TEXT("Reedfolk"), TEXT("T_People_savfolk")},
	      FCase{TEXT("T_Calling_"), FName(TEXT("skuggare")), TEXT("Sha de"), TEXT("T_Calling_Shade")},
	      FCase{TEXT("T_Calling_"), NAME_None, TEXT(" Shade "), TEXT("T_Calling_Shade")},
	      FCase{TEXT("T_Calling_"), FName(TEXT("eldbarare")), TEXT("Ember Bearer"), TEXT("")},
	      FCase{TEXT("T_Calling_"), NAME_None, TEXT("   "), TEXT("")},
	      FCase{TEXT(""), FName(TEXT("savfolk")), TEXT("Savfolk"), TEXT("")}})
	{
		// A null result is turned into an empty string, so that found and not found go through one
		// comparison.
		const UTexture2D* Found = VandrelUIArt::FindTexture(Case.Prefix, Case.Id, Case.DisplayName);
		EXPECT_EQ(Found != nullptr ? Found->GetName() : FString(), Case.Want)
		    << FString(Case.DisplayName).ToUtf8();
	}
}

// In a process of its own: a class once loaded stays known for the process,
// so after any test that showed the screen the bare folder would still find it.
class VandrelCharacterCreateDeathTest : public VandrelCharacterCreate
{
};

TEST_F(VandrelCharacterCreateDeathTest, WithoutItsBlueprintTheCommandSaysWhereToMakeOneAndShowsNothing)
{
	// In this style the child runs the test program afresh instead of going on from a fork of this
	// process, so no class loaded by an earlier test comes with it.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// The body runs in the child process, and the parent sees only how it ended, so failures
	// inside have to reach it through the exit code. The inner lambda is there for ASSERT_NE,
	// which returns on failure: it leaves the lambda only, and the clean-up after it still runs.
	EXPECT_EXIT(
	    {
		    [&]
		    {
			    // The folder is made in the child, so only the child's Bare knows its path. The
			    // parent's stays empty and its destructor removes nothing, which is why the child
			    // deletes the folder itself.
			    Start(false, ContentWithBlueprint("bare", nullptr));
			    ASSERT_NE(Game->PC, nullptr);
			    Game->PC->ConsoleCommand(TEXT("Vandrel.Creator"));
			    EXPECT_EQ(Log.Errors(
			                  TEXT("Vandrel.Creator: no widget at /Game/UI/WBP_VandrelCharacterCreate -- run "
			                       "game/Scripts/make-widget-blueprints")),
			              1)
			        << Log.Dump();
			    EXPECT_EQ(UE::UI::GetOrCreateViewportWidget(Game->Viewport)->GetContents().Num(), 0);
			    // A second world without a player controller takes the command's other way out,
			    // which logs its own error.
			    VandrelConsole::ShowCreator(Game->MakeWorld(NM_Standalone));
			    EXPECT_EQ(Log.Errors(TEXT("Vandrel.Creator: no local player controller in this world")), 1);
		    }();
		    // The fixture is never torn down in this process: leave nothing behind
		    // and end without waiting on its loopback services.
		    Game.reset();
		    std::filesystem::remove_all(Bare);
		    VandrelOwnProcessTest::EndWithTheResult();
	    },
	    testing::ExitedWithCode(0), "");
}
