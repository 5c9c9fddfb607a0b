// The play screen on the shell's main menu: signed in on the sign-in card by
// keys through the viewport against loopback fakes of the auth, character and
// content services; its lines and buttons drawn; PLAY and CHANGE CHARACTER
// clicked through the viewport; and the menu shown over a zone.

#include "Blueprint/WidgetTree.h"
#include "Components/Button.h"
#include "Components/EditableTextBox.h"
#include "Components/TextBlock.h"
#include "Engine/Engine.h"
#include "Engine/LocalPlayer.h"
#include "Framework/Application/SlateApplication.h"
#include "InputCoreTypes.h"
#include "UnrealClient.h"
#include "VandrelFrontEndTestSupport.h"
#include "VandrelLoginWidget.h"
#include "VandrelPlayWidget.h"
#include "VandrelUILog.h"

#include <cmath>

using namespace VandrelFrontEndTest;

namespace
{
// Drives the menu from sign-in to travel and judges it by widget text, log lines, the requests the
// fakes received and a captured picture. The fixture puts its answers on the fakes first, then
// SignInThroughTheCard carries the menu to the play screen. Clicks and picture checks take their
// places from the widgets' last layout, so frames must run after a screen changes and before
// either. A travel is read back from a world context that the fixture lends the world and must
// take away before that world goes.
const char* const CreationPath = "/api/content/content/creation";
// The c-7 in this path is the id of the roster's one row; change both together, or PLAY asks for a
// path with no answer set.
const char* const AdmissionPath = "/api/character/player/characters/c-7/admission";

const std::string Reedsinger =
    R"({"characters":[{"id":"c-7","name":"Reedsinger","calling_id":"vaktare","people_id":"savfolk",)"
    R"("level":3,"appearance_confirmed_at":"2026-01-01T00:00:00Z"}]})";
// The roster carries only the calling's id, so "Warden, level 3" needs both answers: vaktare is
// looked up here and gives Warden.
const std::string Catalogue =
    R"({"version":4,"peoples":[{"id":"savfolk","name":"Savfolk","faction_id":"vavarna"}],)"
    R"("callings":[{"id":"vaktare","name":"Warden"}]})";

FSlateApplication& App()
{
	return FSlateApplication::Get();
}

FSlateRect RectOf(const UWidget* Widget)
{
	// This is the rectangle of the last layout, so it is stale or empty until a frame has run with
	// the widget shown.
	return Widget->GetCachedGeometry().GetLayoutBoundingRect();
}

struct FPicture
{
	int32 Width = 0;
	int32 Height = 0;
	TArray<FColor> Pixels;
	FColor At(int32 X, int32 Y) const
	{
		// Pixels lie row by row: in a picture 1280 wide, (5, 2) is index 2 * 1280 + 5 = 2565. A
		// point outside gives transparent black instead of an index out of range.
		return X >= 0 && Y >= 0 && X < Width && Y < Height ? Pixels[Y * Width + X] : FColor(0, 0, 0, 0);
	}
	// Pixels inside Box far from the colour of its corner: what was drawn there.
	int32 InkInside(const FSlateRect& Box) const
	{
		// The corner pixel stands for the background, which holds only while no glyph covers the
		// box's top left.
		const FColor Ground = At(static_cast<int32>(Box.Left), static_cast<int32>(Box.Top));
		int32 Count = 0;
		// Edges are cut to whole pixels and the far one is left out: a box from 10.6 to 13.2 reads
		// 10, 11 and 12.
		for (int32 Y = static_cast<int32>(Box.Top); Y < static_cast<int32>(Box.Bottom); ++Y)
		{
			for (int32 X = static_cast<int32>(Box.Left); X < static_cast<int32>(Box.Right); ++X)
			{
				const FColor Pixel = At(X, Y);
				// The channel differences are summed before the comparison. From a ground of (10,
				// 10, 10), a pixel of (60, 50, 40) differs by 50 + 40 + 30 = 120 and is not
				// counted; one step more is. The channels widen to int, so a darker pixel does not
				// wrap.
				Count += std::abs(Pixel.R - Ground.R) + std::abs(Pixel.G - Ground.G) +
				                     std::abs(Pixel.B - Ground.B) >
				                 120
				             ? 1
				             : 0;
			}
		}
		return Count;
	}
};

class VandrelPlayScreen : public FFrontEnd
{
protected:
	VandrelPlayScreen()
	{
		Character.Set("GET", RosterPath, FFakeAnswer::Json(200, Reedsinger));
		Character.Set("POST", AdmissionPath,
		              FFakeAnswer::Json(201, R"({"ticket":"zt-reed","expires_in":60})"));
		Content.Set("GET", CreationPath, FFakeAnswer::Json(200, Catalogue));
		// The play screen's summary line is logged at Verbose and would be dropped at the
		// category's usual level.
		LogVandrelUI.SetVerbosity(ELogVerbosity::Verbose);
	}
	~VandrelPlayScreen() override
	{
		// Runs here for tests that an ASSERT ended early, while the base fixture's members still
		// exist.
		ForgetTheWorldsContext();
		LogVandrelUI.SetVerbosity(ELogVerbosity::Log);
	}

	// Null while another screen is up, which lets the sign-in wait use it as its condition.
	UVandrelPlayWidget* Screen() const { return Cast<UVandrelPlayWidget>(Menu->GetScreenWidget()); }
	FString Text(const UTextBlock* Block) const { return Block->GetText().ToString(); }
	void Type(const FString& Text)
	{
		for (int32 Index = 0; Index < Text.Len(); ++Index)
		{
			// Text arrives as character events alone; keys that act rather than write, Tab and
			// Enter, go through Press.
			App().ProcessKeyCharEvent(FCharacterEvent(Text[Index], App().GetModifierKeys(), 0, false));
		}
	}
	void Press(const FKey& Key)
	{
		App().ProcessKeyDownEvent(App().MakeKeyEvent(Key, false, 0));
		App().ProcessKeyUpEvent(App().MakeKeyEvent(Key));
	}
	void Click(const UWidget* Widget)
	{
		const FVector2D At = RectOf(Widget).GetCenter();
		// The events carry a position and no widget, so Slate's own hit test decides what is
		// clicked. The move comes first so that the pointer is over the target before the press.
		App().ProcessMouseMoveEvent(App().MakePointerEvent(At));
		App().ProcessMouseButtonDownEvent(App().MakePointerEvent(At, EKeys::LeftMouseButton));
		App().ProcessMouseButtonUpEvent(App().MakePointerEvent(At, EKeys::LeftMouseButton));
		Game->Frame();
	}
	FPicture TakePicture()
	{
		FPicture Picture;
		// The lambda writes to the local Picture by reference, so it must be removed before this
		// method returns.
		const FDelegateHandle Handle = UGameViewportClient::OnScreenshotCaptured().AddLambda(
		    [&](int32 Width, int32 Height, const TArray<FColor>& Colors)
		    {
			    Picture.Width = Width;
			    Picture.Height = Height;
			    Picture.Pixels = Colors;
		    });
		// The request is only served when the next frame is drawn, and true keeps the UI in the
		// picture. If no capture comes, Picture stays 0 by 0.
		FScreenshotRequest::RequestScreenshot(true);
		Game->Frame();
		UGameViewportClient::OnScreenshotCaptured().Remove(Handle);
		return Picture;
	}
	// Signed in on the card, the roster's one row chosen and its calling's name read.
	bool SignInThroughTheCard()
	{
		if (Start() == nullptr || !RealmsSettled())
		{
			return false;
		}
		Game->Frame(2);
		UVandrelLoginWidget* Card = Cast<UVandrelLoginWidget>(Menu->GetScreenWidget());
		if (Card == nullptr)
		{
			return false;
		}
		// Only the first field is focused by hand; Tab has to reach the password and Enter has to
		// submit.
		Card->EmailBox->SetKeyboardFocus();
		Type(TEXT("reed@vandrel.test"));
		Press(EKeys::Tab);
		Type(TEXT("pw"));
		Press(EKeys::Enter);
		// Waiting for the screen alone is not enough, since the calling's name comes with the
		// catalogue's separate answer.
		const bool bPlaying = FHttpTestFrame::TickUntil(
		    [&] {
			    return Screen() != nullptr &&
			           ContentClient()->GetCatalogueState() == EVandrelServiceState::Reachable;
		    });
		// Lays the play screen out, so that callers can click and measure at once.
		Game->Frame(2);
		return bPlaying;
	}
	// The menu map's world in a world context of the engine, so that a travel is kept there.
	void GiveTheWorldAContext()
	{
		Travelling = &GEngine->CreateNewWorldContext(EWorldType::Game);
		Travelling->SetCurrentWorld(Game->World);
		Travelling->OwningGameInstance = Game->GameInstance;
	}
	// The world is the test driver's to tear down, the context the engine's.
	void ForgetTheWorldsContext()
	{
		// A second call does nothing because the pointer is cleared below, so a test may call this
		// before the destructor does.
		if (Travelling != nullptr && GEngine != nullptr)
		{
			Travelling->SetCurrentWorld(nullptr);
			GEngine->DestroyWorldContext(*Travelling);
		}
		Travelling = nullptr;
	}
	FString Travel() const
	{
		// Without GiveTheWorldAContext there may be no context for this world, and the result is
		// then empty.
		const FWorldContext* Context = GEngine->GetWorldContextFromWorld(Game->World);
		return Context != nullptr ? Context->TravelURL : FString();
	}
	FWorldContext* Travelling = nullptr;
};
} // namespace

TEST_F(VandrelPlayScreen, TheChosenCharacterItsCallingAndItsDestinationAreDrawnWithTheChangeOffered)
{
	ASSERT_TRUE(SignInThroughTheCard()) << Log.Dump();
	const std::vector<FFakeRequest> SignIns = Auth.Requests(LoginPath);
	ASSERT_EQ(SignIns.size(), 1u) << "the card's keys did not reach the auth service once";
	EXPECT_NE(SignIns[0].Body.find("reed@vandrel.test"), std::string::npos) << SignIns[0].Body;
	UVandrelPlayWidget* Play = Screen();
	ASSERT_NE(Play, nullptr);
	EXPECT_EQ(Menu->GetCurrentScreen(), EVandrelMenuScreen::Play);
	EXPECT_EQ(Text(Play->CharacterNameText), TEXT("Reedsinger"));
	EXPECT_EQ(Text(Play->CharacterDetailText), TEXT("Warden, level 3"));
	EXPECT_EQ(Text(Play->RealmText), TEXT("127.0.0.1:17801"));
	EXPECT_EQ(Play->ChangeCharacterButton->GetVisibility(), ESlateVisibility::Visible);
	EXPECT_TRUE(Play->ChangeCharacterButton->GetIsEnabled());
	EXPECT_EQ(
	    Log.Count(ELogVerbosity::Verbose,
	              TEXT("play screen: 'Reedsinger' (Warden, level 3) to 127.0.0.1:17801, change-character "
	                   "offered")),
	    1)
	    << Log.Dump();

	const FPicture Picture = TakePicture();
	// Stops here when no picture was captured, before its pixels are judged.
	ASSERT_EQ(Picture.Width, 1280);
	// The label is measured rather than the button, so the ink counted is the words against the
	// button's face.
	const UWidget* ChangeLabel = Play->WidgetTree->FindWidget(FName(TEXT("ChangeCharacterButtonLabel")));
	ASSERT_NE(ChangeLabel, nullptr);
	const TPair<const char*, const UWidget*> Drawn[] = {{"name", Play->CharacterNameText},
	                                                    {"level line", Play->CharacterDetailText},
	                                                    {"destination", Play->RealmText},
	                                                    {"CHANGE CHARACTER", ChangeLabel}};
	for (const TPair<const char*, const UWidget*>& Each : Drawn)
	{
		const FSlateRect Box = RectOf(Each.Value);
		EXPECT_GT(Box.GetSize().X, 8.0) << Each.Key;
		EXPECT_GT(Picture.InkInside(Box), 20) << Each.Key << " is not drawn inside its box";
	}

	// A chosen id the roster does not hold is said so, with no level line.
	Menu->HandleCharacterChosen(TEXT("c-gone"));
	// The same widget must still be up, or Play would no longer be the screen the next lines read.
	ASSERT_EQ(Screen(), Play);
	EXPECT_EQ(Text(Play->CharacterNameText), TEXT("This character is no longer in your roster"));
	EXPECT_EQ(Text(Play->CharacterDetailText), TEXT(""));
	EXPECT_EQ(
	    Log.Warnings(TEXT("main menu: the play screen was asked for character c-gone and the roster does "
	                      "not have it")),
	    1);
}

TEST_F(VandrelPlayScreen, PlayAndChangeCharacterAreHeardOnceEachHoweverOftenTheScreenIsShown)
{
	ASSERT_TRUE(SignInThroughTheCard()) << Log.Dump();
	GiveTheWorldAContext();
	// Sign-in showed the screen once and this shows it three times more; a handler added at each
	// showing would push the counts below above 1.
	for (int32 Round = 0; Round < 3; ++Round)
	{
		Menu->ShowScreen(EVandrelMenuScreen::CharacterSelect);
		Menu->ShowScreen(EVandrelMenuScreen::Play);
	}
	Game->Frame(2);
	Click(Screen()->PlayButton);
	EXPECT_EQ(Log.Count(TEXT("play screen: PLAY pressed")), 1) << Log.Dump();
	// The admission answer arrives over later ticks, so the request count and the travel are read
	// only once it has settled.
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return !Characters()->IsAdmissionInFlight(); }));
	EXPECT_EQ(Character.Requests(AdmissionPath).size(), 1u) << "one click asked more than once";
	EXPECT_EQ(Log.Count(TEXT("main menu: Getting you in...")), 1)
	    << "the menu heard one click more than once";
	EXPECT_EQ(Travel(), TEXT("127.0.0.1:17801")) << Log.Dump();
	EXPECT_FALSE(Menu->IsInViewport());

	// The context points at this game's world, so it goes before the game is destroyed. PLAY took
	// the menu down, so the other button needs a new sign-in.
	ForgetTheWorldsContext();
	Game.reset();
	ASSERT_TRUE(SignInThroughTheCard()) << Log.Dump();
	Click(Screen()->ChangeCharacterButton);
	EXPECT_EQ(Log.Count(TEXT("play screen: CHANGE CHARACTER pressed")), 1);
	EXPECT_EQ(
	    Log.Count(TEXT("main menu: the player asked for a different character, so the selection is cleared")),
	    1);
	EXPECT_TRUE(Menu->GetChosenCharacterId().IsEmpty());
	EXPECT_EQ(Menu->GetCurrentScreen(), EVandrelMenuScreen::CharacterSelect);
}

TEST_F(VandrelPlayScreen, OverAZoneTheMenuOffersNoOtherCharacterAndPlayTakesItDown)
{
	// A zone's client world with its player, the menu brought up by hand.
	Game = std::make_unique<FVandrelUITestGame>(FIntPoint(1280, 720), NM_Client);
	FString Error;
	// The last argument keeps the engine from spawning a controller; the test spawns its own and
	// joins it to the player below.
	ULocalPlayer* Player = Game->GameInstance->CreateLocalPlayer(-1, Error, false);
	ASSERT_NE(Player, nullptr) << Error.ToUtf8();
	Game->PC = Game->World->SpawnActor<APlayerController>(APlayerController::StaticClass());
	Game->PC->SetPlayer(Player);
	Game->PC->ConsoleCommand(TEXT("Vandrel.Menu"));
	// Start is not used here, so Menu is filled by hand; Screen reads it.
	Menu = Cast<UVandrelMainMenuWidget>(Game->GameInstance->GetSubsystem<UVandrelMenuShell>()->GetShell());
	ASSERT_NE(Menu, nullptr) << Log.Dump();
	ASSERT_TRUE(Menu->IsInViewport());
	Game->Frame(2);
	UVandrelPlayWidget* Play = Screen();
	ASSERT_NE(Play, nullptr) << Log.Dump();
	EXPECT_EQ(Menu->StatusText->GetText().ToString(), TEXT("Connected. Close this to carry on."));
	EXPECT_EQ(Play->ChangeCharacterButton->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_FALSE(Play->ChangeCharacterButton->GetIsEnabled());

	// The press goes to the collapsed button's cached place, and nothing there may answer as
	// CHANGE CHARACTER.
	Click(Play->ChangeCharacterButton);
	EXPECT_EQ(Log.Count(TEXT("play screen: CHANGE CHARACTER pressed")), 0)
	    << "a collapsed button was clicked";
	// Over a live zone PLAY only has to close the menu, so no world context is lent for a travel.
	Click(Play->PlayButton);
	EXPECT_EQ(Log.Count(TEXT("play screen: PLAY pressed")), 1) << Log.Dump();
	EXPECT_EQ(Log.Count(TEXT("main menu: closing over a live zone connection")), 1);
	EXPECT_FALSE(Menu->IsInViewport());
}
