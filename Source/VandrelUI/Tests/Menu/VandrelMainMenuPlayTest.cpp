// PLAY and the footer of the shell's main menu on the menu map, through the
// real auth, character and content clients against loopback fakes.

#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/TextBlock.h"
#include "Engine/Engine.h"
#include "Engine/EngineLoop.h"
#include "Framework/Application/SlateApplication.h"
#include "Misc/FileHelper.h"
#include "UnrealClient.h"
#include "VandrelFrontEndTestSupport.h"
#include "VandrelLocalPlayer.h"
#include "Widgets/SWindow.h"

#include <cmath>

using namespace VandrelFrontEndTest;

namespace
{
// One path per character, so the fake can hold, answer and count their admissions separately.
const char* const AdmissionOne = "/api/character/player/characters/c-1/admission";
const char* const AdmissionTwo = "/api/character/player/characters/c-2/admission";

// Adds to the shared front end what PLAY and the footer need: a world context that records a
// travel, pictures of the window, and short readers for the status line, the travel and the local
// player. A test sets the fakes' answers first, then starts the menu, and calls
// GiveTheWorldAContext before a press that is expected to travel.
class VandrelMainMenuPlay : public FFrontEnd
{
protected:
	~VandrelMainMenuPlay() override
	{
		// Null in the tests that never gave the world a context, which then have nothing to undo.
		if (Travelling != nullptr && GEngine != nullptr)
		{
			// The world is the test driver's to tear down.
			Travelling->SetCurrentWorld(nullptr);
			// The world is detached first, so destroying the context leaves it alone.
			GEngine->DestroyWorldContext(*Travelling);
		}
	}
	// The menu map's world in a world context of the engine, as a program has
	// it, so that a travel asked for is kept there (no frame is stepped after it).
	void GiveTheWorldAContext()
	{
		// Needs a started game, as it reads Game. The context carries the game's world, which is
		// how Context finds it again, and the owning game instance, which ties it to the local
		// player.
		Travelling = &GEngine->CreateNewWorldContext(EWorldType::Game);
		Travelling->SetCurrentWorld(Game->World);
		Travelling->OwningGameInstance = Game->GameInstance;
	}
	// Owned by the engine; the destructor gives it back.
	FWorldContext* Travelling = nullptr;

	// Pictures of the game window.
	void TakePicture()
	{
		// The handler writes into this fixture's members by reference, so it is removed again as
		// soon as the frame has run. Otherwise later captures would still reach it.
		const FDelegateHandle Handle = UGameViewportClient::OnScreenshotCaptured().AddLambda(
		    [&](int32 Width, int32 Height, const TArray<FColor>& Colors)
		    {
			    PictureWidth = Width;
			    Picture = Colors;
		    });
		// True asks for the interface in the picture; the menu is nothing but interface.
		FScreenshotRequest::RequestScreenshot(true);
		Game->Frame();
		UGameViewportClient::OnScreenshotCaptured().Remove(Handle);
	}
	FColor PixelAt(int32 X, int32 Y) const
	{
		// Pixels are stored row by row, so (3, 2) in a picture 100 wide is index 203. An index
		// outside the array, or a picture not yet taken, gives 0,0,0,0 instead of a bad read.
		const int32 Index = Y * PictureWidth + X;
		return X >= 0 && Index >= 0 && Index < Picture.Num() ? Picture[Index] : FColor(0, 0, 0, 0);
	}
	static FSlateRect RectOf(const UWidget* Widget)
	{
		// Follows the last paint, so a frame must have been drawn since the widget last moved.
		return Widget->GetCachedGeometry().GetLayoutBoundingRect();
	}
	// Steps a frame before the picture so that a colour just changed has been laid out, and reads
	// the dot's position afterwards. Each call takes a new picture, which is why it is not const.
	FColor DotPixel()
	{
		Game->Frame();
		TakePicture();
		const FVector2D Middle = RectOf(Menu->StatusDot).GetCenter();
		return PixelAt(static_cast<int32>(Middle.X), static_cast<int32>(Middle.Y));
	}
	// Pixels of Box near Ink: the text drawn in that colour.
	int32 InkOf(const FSlateRect& Box, const FColor& Ink) const
	{
		int32 Count = 0;
		for (int32 Y = static_cast<int32>(Box.Top); Y < static_cast<int32>(Box.Bottom); ++Y)
		{
			for (int32 X = static_cast<int32>(Box.Left); X < static_cast<int32>(Box.Right); ++X)
			{
				// Wider than the default tolerance of 3, as text is blended at its edges; 12
				// accepts the body of the strokes and leaves out most of the blend.
				Count += Near(PixelAt(X, Y), Ink, 12) ? 1 : 0;
			}
		}
		return Count;
	}
	// Compares channel by channel and ignores alpha. The channels widen to int before the
	// subtraction, so 200 against 203 is a difference of 3 and passes, while 204 fails.
	static bool Near(const FColor& Got, const FColor& Want, int32 Tolerance = 3)
	{
		return std::abs(Got.R - Want.R) <= Tolerance && std::abs(Got.G - Want.G) <= Tolerance &&
		       std::abs(Got.B - Want.B) <= Tolerance;
	}
	static std::string Describe(const FColor& Colour)
	{
		return std::to_string(Colour.R) + "," + std::to_string(Colour.G) + "," + std::to_string(Colour.B);
	}
	// The width is needed to turn X and Y into an index; it changes together with Picture.
	int32 PictureWidth = 0;
	TArray<FColor> Picture;
	FString Status() const
	{
		return Menu->StatusText != nullptr ? Menu->StatusText->GetText().ToString() : FString();
	}
	FWorldContext* Context() const { return GEngine->GetWorldContextFromWorld(Game->World); }
	// Empty both without a context and without a travel, so a test that expects a travel gives the
	// world its context first.
	FString Travel() const { return Context() != nullptr ? Context()->TravelURL : FString(); }
	UVandrelLocalPlayer* Player() const
	{
		return Cast<UVandrelLocalPlayer>(Game->GameInstance->GetFirstGamePlayer());
	}
	bool AdmissionSettled()
	{
		// Waits for an answer of any kind, not for success. An idle client satisfies it as well,
		// as after the signed-out press, which sends nothing.
		return FHttpTestFrame::TickUntil([&] { return !Characters()->IsAdmissionInFlight(); });
	}
	// Signed in with the realm list read and the roster's one row chosen.
	bool ReadyToPlay()
	{
		// The order matters: Start builds the game and the menu, the realm list supplies the
		// address PLAY travels to, and the sign-in loads the roster. The first step that fails
		// ends the chain, and the final check confirms that the single character led straight to
		// the play screen.
		return Start() != nullptr && RealmsSettled() && SignIn() &&
		       Menu->DecideScreen() == EVandrelMenuScreen::Play;
	}
};

std::string Ticket(const std::string& Value)
{
	// Value is pasted in unescaped, so it must not contain quotes or backslashes.
	return R"({"ticket":")" + Value + R"(","expires_in":60})";
}
} // namespace

TEST_F(VandrelMainMenuPlay, PlayAsksOnceForTheChosenCharacterAndTravelsOnItsTicketToTheOfferedRealm)
{
	Character.Set("POST", AdmissionOne, FFakeAnswer::Json(201, Ticket("zt-sedge")));
	// Holding the answer keeps the first admission in flight, so the second press below really
	// lands while one is pending.
	Character.Hold(AdmissionOne);
	ASSERT_TRUE(ReadyToPlay()) << Log.Dump();
	GiveTheWorldAContext();

	Menu->Play();
	EXPECT_EQ(Status().ToUtf8(), "Getting you in...");
	// Waits until the request has reached the fake; pressing again earlier would not show whether
	// a second one follows it.
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return Character.Requests(AdmissionOne).size() == 1; }));
	Menu->Play();
	EXPECT_EQ(Status().ToUtf8(), "Getting you in...");
	Character.Release(AdmissionOne);
	ASSERT_TRUE(AdmissionSettled());

	// Counted after the admission has settled, so a second request sent behind the first would
	// have been seen.
	const std::vector<FFakeRequest> Asked = Character.Requests(AdmissionOne);
	ASSERT_EQ(Asked.size(), 1u) << "a second press sent a second request";
	EXPECT_EQ(Asked[0].Method, "POST");
	EXPECT_EQ(Asked[0].Header("Authorization"), "Bearer tok-1");
	EXPECT_EQ(Asked[0].Body, "{}");
	EXPECT_EQ(Log.Count(TEXT("main menu: travelling to zone 127.0.0.1:17801")), 1) << Log.Dump();
	ASSERT_NE(Context(), nullptr);
	EXPECT_EQ(Travel(), TEXT("127.0.0.1:17801"));
	EXPECT_EQ(Context()->TravelType, TRAVEL_Absolute);
	EXPECT_FALSE(Menu->IsInViewport()) << "the menu stayed over the travel";
	ASSERT_NE(Player(), nullptr);
	EXPECT_TRUE(Player()->HasTicket());
	// The ticket travels in the login options, not in the travel address checked above.
	EXPECT_EQ(Player()->GetGameLoginOptions(), TEXT("ZoneTicket=zt-sedge"));
}

TEST_F(VandrelMainMenuPlay, RefusedAdmissionsAreWordedAndAGoneSessionReturnsToSignIn)
{
	struct FCase
	{
		int Status;
		const char* Shown;
	};
	for (const FCase& Case :
	     {FCase{404, "Could not enter: that character is not on this account"},
	      FCase{429, "Could not enter: too many pending entries -- wait a moment and try again"}})
	{
		// Set before ReadyToPlay, which starts a new front end for each case.
		Character.Set("POST", AdmissionOne, FFakeAnswer::Json(Case.Status, "{}"));
		ASSERT_TRUE(ReadyToPlay()) << Log.Dump();
		Menu->Play();
		ASSERT_TRUE(AdmissionSettled());
		EXPECT_EQ(Status().ToUtf8(), Case.Shown);
		// The log line is the text shown to the player with a prefix. The two cases differ in
		// wording, so each is expected once although the log spans both.
		EXPECT_EQ(Log.Warnings(FString(TEXT("main menu: ")) + FString(Case.Shown)), 1) << Log.Dump();
		// A refusal leaves the player on the play screen, where PLAY can be pressed again.
		EXPECT_EQ(Menu->DecideScreen(), EVandrelMenuScreen::Play);
		EXPECT_EQ(Travel(), TEXT(""));
		// Drops this round's game so that the next ReadyToPlay begins from nothing.
		Game.reset();
	}

	ASSERT_TRUE(ReadyToPlay());
	AuthClient()->LogOutPlayer();
	// The press must come after the session is really gone, or it would be an ordinary admission.
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return !AuthClient()->HasPlayerSession(); }));
	Menu->Play();
	ASSERT_TRUE(AdmissionSettled());
	EXPECT_EQ(Log.Count(TEXT(
	              "main menu: the player session has gone, so this screen is returning to sign-in rather "
	              "than leaving PLAY dead")),
	          1)
	    << Log.Dump();
	EXPECT_EQ(Menu->GetCurrentScreen(), EVandrelMenuScreen::Login);
	// One request from each refused round and none from the last press. The fake outlives the
	// games, so its count covers the whole test.
	EXPECT_EQ(Character.Requests(AdmissionOne).size(), 2u) << "the signed-out press reached the service";
}

TEST_F(VandrelMainMenuPlay, ACharacterThatOwesItsLookOpensTheCreatorAndAsksNothing)
{
	// The roster's one character comes back with null for its look, which PLAY has to settle
	// before an admission.
	Character.Set("GET", RosterPath, FFakeAnswer::Json(200, OneCharacter("null")));
	ASSERT_TRUE(ReadyToPlay()) << Log.Dump();
	Menu->Play();
	EXPECT_EQ(Log.Count(TEXT("main menu: c-1 has not chosen a look; the creator opens on it first")), 1)
	    << Log.Dump();
	EXPECT_TRUE(Menu->IsLookChoicePending());
	EXPECT_EQ(Menu->DecideScreen(), EVandrelMenuScreen::CharacterCreate);
	// A few frames give a wrongly sent request time to arrive before the check that there is none.
	Game->Frame(3);
	EXPECT_TRUE(Character.Requests(AdmissionOne).empty());
}

TEST_F(VandrelMainMenuPlay, WithNoAddressAnywherePlaySaysSoAndTravelsNowhere)
{
	// With the realm list failing and the configured address blank, neither source has anything to
	// offer. RealmsSettled still succeeds, since it waits for the attempt to finish and not for a
	// good answer.
	Content.Set("GET", RealmsPath, FFakeAnswer::Json(503, "{}"));
	const FGameKey NoZone(UVandrelMainMenuWidget::ConfigSection, TEXT("ZoneAddress"), TEXT(""));
	ASSERT_TRUE(ReadyToPlay()) << Log.Dump();
	Menu->Play();
	EXPECT_EQ(Status().ToUtf8(), "No zone address is configured.");
	EXPECT_EQ(Log.Errors(
	              TEXT("main menu: ZoneAddress is empty and -VandrelZone= was not given, so there is nowhere "
	                   "to travel to")),
	          1)
	    << Log.Dump();
	EXPECT_TRUE(Character.Requests(AdmissionOne).empty());

	// The command line's address wins, and the realm row says so.
	const FCommandLineScope Zone(TEXT("-VandrelZone=127.0.0.1:17899"));
	// Added while the menu is already running, so this also shows that the address is chosen at
	// the time of the call and not kept from start-up.
	EVandrelZoneAddressSource Source = EVandrelZoneAddressSource::None;
	// Source starts as None, so the value checked next must have been written by this call.
	EXPECT_EQ(Menu->ChooseZoneAddress(Source), TEXT("127.0.0.1:17899"));
	EXPECT_EQ(Source, EVandrelZoneAddressSource::CommandLine);
	EXPECT_EQ(Menu->GetRealmDisplayName().ToString(), TEXT("Custom (set on the command line)"));
}

TEST_F(VandrelMainMenuPlay, ATicketAskedForOneCharacterNeverCarriesAnother)
{
	// Two characters make the menu stop at the selection, so the start-up steps are spelt out here
	// instead of using ReadyToPlay, which insists on the play screen.
	Character.Set("GET", RosterPath,
	              FFakeAnswer::Json(200, R"({"characters":[{"id":"c-1","name":"Sedge","level":3},)"
	                                     R"({"id":"c-2","name":"Wren","level":5}]})"));
	Character.Set("POST", AdmissionOne, FFakeAnswer::Json(201, Ticket("zt-sedge")));
	Character.Set("POST", AdmissionTwo, FFakeAnswer::Json(201, Ticket("zt-wren")));
	Character.Hold(AdmissionOne);
	ASSERT_NE(Start(), nullptr);
	ASSERT_TRUE(RealmsSettled());
	ASSERT_TRUE(SignIn());
	ASSERT_EQ(Menu->GetCurrentScreen(), EVandrelMenuScreen::CharacterSelect) << Log.Dump();
	GiveTheWorldAContext();
	Menu->HandleCharacterChosen(TEXT("c-1"));
	Menu->Play();
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return Character.Requests(AdmissionOne).size() == 1; }));
	EXPECT_EQ(Menu->GetAdmissionCharacterId(), TEXT("c-1"));

	// The player changes character while Sedge's admission is out.
	Menu->HandleChangeCharacterRequested();
	Menu->HandleCharacterChosen(TEXT("c-2"));
	// The second answer is held before the first is released, because the menu asks for c-2 by
	// itself as soon as c-1's ticket comes in. No second press is made. Holding it leaves time to
	// look at the state in between.
	Character.Hold(AdmissionTwo);
	Character.Release(AdmissionOne);
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return Character.Requests(AdmissionTwo).size() == 1; }))
	    << Log.Dump();
	// Sedge's ticket has arrived by now but must be neither kept nor used, as the chosen character
	// is Wren.
	EXPECT_EQ(Travel(), TEXT("")) << "Sedge's ticket travelled with Wren";
	EXPECT_FALSE(Player()->HasTicket());
	EXPECT_EQ(Menu->GetAdmissionCharacterId(), TEXT("c-2"));

	Character.Release(AdmissionTwo);
	ASSERT_TRUE(AdmissionSettled());
	EXPECT_EQ(Travel(), TEXT("127.0.0.1:17801")) << Log.Dump();
	// The ticket in the login options is the one issued for c-2, so character and ticket match at
	// the moment of travel.
	EXPECT_EQ(Player()->GetGameLoginOptions(), TEXT("ZoneTicket=zt-wren"));

	// Signing out forgets the ticket and whom it was for.
	Menu->NotifySignedOut();
	EXPECT_FALSE(Player()->HasTicket());
	EXPECT_EQ(Menu->GetAdmissionCharacterId(), TEXT(""));
}

TEST_F(VandrelMainMenuPlay, TheFooterFollowsTheContentServiceInItsTemplatesColours)
{
	// Set before Start so that the first poll already fails.
	Content.Set("GET", VersionPath, FFakeAnswer::Json(503, "{}"));
	ASSERT_NE(Start(), nullptr);
	ASSERT_TRUE(FHttpTestFrame::TickUntil(
	    [&] { return ContentClient()->GetServiceState() == EVandrelServiceState::Unreachable; }));
	ASSERT_TRUE(RealmsSettled());
	ASSERT_NE(Menu->ServiceStatusText, nullptr);
	ASSERT_NE(Menu->StatusDot, nullptr);
	// Read from the client, so the expected text follows whatever address the fake listens on.
	const FString Base = ContentClient()->GetBaseUrl();
	EXPECT_EQ(Menu->ServiceStatusText->GetText().ToString(), TEXT("Content service unreachable at ") + Base);
	// Compared with the template widget in the Blueprint and not with a fixed colour, so a
	// recoloured template does not break the test.
	EXPECT_EQ(Menu->ServiceStatusText->GetColorAndOpacity().GetSpecifiedColor(),
	          Menu->StatusTextBad->GetColorAndOpacity().GetSpecifiedColor());
	EXPECT_EQ(Menu->StatusDot->GetBrush().TintColor.GetSpecifiedColor(),
	          Menu->StatusSwatchBad->GetBrush().TintColor.GetSpecifiedColor());
	// The brush could be right and still not be drawn, so the pixel is checked too. ToFColor(true)
	// converts the linear colour to sRGB, as the picture has it.
	EXPECT_TRUE(
	    Near(DotPixel(), Menu->StatusSwatchBad->GetBrush().TintColor.GetSpecifiedColor().ToFColor(true)))
	    << Describe(DotPixel());
	EXPECT_GT(InkOf(RectOf(Menu->ServiceStatusText),
	                Menu->StatusTextBad->GetColorAndOpacity().GetSpecifiedColor().ToFColor(true)),
	          10);
	// Only the prefix is compared, as the version after it changes from build to build.
	EXPECT_EQ(Menu->VersionText->GetText().ToString().Left(8), TEXT("Version "));
	EXPECT_EQ(Menu->RealmText->GetText().ToString(), TEXT("Realm EU - Dezazar"));

	FString Bundle;
	ASSERT_TRUE(FFileHelper::LoadFileToString(
	    Bundle,
	    *(VandrelUIContentDir() + TEXT("/../Source/VandrelUI/Tests/Fixtures/item_card_bundle.json"))));
	// Both answers are in place before Refresh: the client learns of version 7 and then fetches
	// the bundle, and the service has to come back as reachable through both.
	Content.Set("GET", VersionPath, FFakeAnswer::Json(200, R"({"version":7})"));
	Content.Set("GET", "/api/content/content/bundle", FFakeAnswer::Json(200, Bundle.ToUtf8()));
	ContentClient()->Refresh();
	ASSERT_TRUE(FHttpTestFrame::TickUntil(
	    [&] { return ContentClient()->GetServiceState() == EVandrelServiceState::Reachable; }));
	EXPECT_EQ(Menu->ServiceStatusText->GetText().ToString(), TEXT("All Systems Operational"));
	EXPECT_EQ(Menu->ServiceStatusText->GetColorAndOpacity().GetSpecifiedColor(),
	          Menu->StatusTextOk->GetColorAndOpacity().GetSpecifiedColor());
	EXPECT_EQ(Menu->StatusDot->GetBrush().TintColor.GetSpecifiedColor(),
	          Menu->StatusSwatchOk->GetBrush().TintColor.GetSpecifiedColor());
	EXPECT_TRUE(
	    Near(DotPixel(), Menu->StatusSwatchOk->GetBrush().TintColor.GetSpecifiedColor().ToFColor(true)))
	    << Describe(DotPixel());
}

TEST_F(VandrelMainMenuPlay, TheFootersLinksOpenOnlyHttpAddressesAndTheSocialButtonsFollowTheirs)
{
	// The keys are set before Start, because the menu counts its accounts and shows or hides their
	// buttons as it comes up.
	const FGameKey X(UVandrelMainMenuWidget::ConfigSection, TEXT("XUrl"), TEXT("https://x.example/vandrel"));
	const FGameKey Twitch(UVandrelMainMenuWidget::ConfigSection, TEXT("TwitchUrl"),
	                      TEXT("ftp://twitch.example/v"));
	const FGameKey Legal(UVandrelMainMenuWidget::ConfigSection, TEXT("LegalUrl"),
	                     TEXT("HTTPS://services.vandrel.example/legal"));
	ASSERT_NE(Start(), nullptr);
	// The count goes by which addresses are filled in, not by whether they can be opened: the ftp
	// address for Twitch is among the three. YouTube has none, so its button is collapsed.
	EXPECT_EQ(Log.Count(FString::Printf(TEXT("%s: 3 of 4 social account(s) configured"), *Menu->GetName())),
	          1)
	    << Log.Dump();
	EXPECT_EQ(Menu->XButton->GetVisibility(), ESlateVisibility::Visible);
	EXPECT_EQ(Menu->YouTubeButton->GetVisibility(), ESlateVisibility::Collapsed);

	for (UButton* Button :
	     {Menu->LegalButton, Menu->TermsButton, Menu->PrivacyButton, Menu->TrademarksButton})
	{
		// Each of the four buttons leads to the one legal address, hence four equal log lines. The
		// upper-case scheme shows that the http check ignores case.
		Button->OnClicked.Broadcast();
	}
	EXPECT_EQ(Log.Count(TEXT("opening the legal page: HTTPS://services.vandrel.example/legal")), 4)
	    << Log.Dump();
	Menu->XButton->OnClicked.Broadcast();
	Menu->TwitchButton->OnClicked.Broadcast();
	// Broadcasting reaches the handler even though this button is collapsed and could not be
	// clicked.
	Menu->YouTubeButton->OnClicked.Broadcast();
	EXPECT_EQ(Log.Errors(TEXT("refusing to open Twitch: 'ftp://twitch.example/v' is not an http(s) URL")), 1);
	EXPECT_EQ(Log.Warnings(TEXT("no URL configured for YouTube")), 1);
	// The full list in order, so the refused Twitch address and the missing YouTube one are shown
	// to have launched nothing.
	EXPECT_EQ(Launched, TArray<FString>({TEXT("HTTPS://services.vandrel.example/legal"),
	                                     TEXT("HTTPS://services.vandrel.example/legal"),
	                                     TEXT("HTTPS://services.vandrel.example/legal"),
	                                     TEXT("HTTPS://services.vandrel.example/legal"),
	                                     TEXT("https://x.example/vandrel")}));
}

TEST_F(VandrelMainMenuPlay, MinimiseMinimisesTheGameWindowAndQuitAsksTheEngineToExit)
{
	ASSERT_NE(Start(), nullptr);
	// Fetched before minimising, while the game window is still the active one.
	const TSharedPtr<SWindow> Window = FSlateApplication::Get().GetActiveTopLevelWindow();
	ASSERT_TRUE(Window.IsValid());
	EXPECT_FALSE(Window->IsWindowMinimized());
	Menu->MinimiseButton->OnClicked.Broadcast();
	EXPECT_TRUE(Window->IsWindowMinimized());

	// Were an exit already requested, the check after the click would prove nothing.
	ASSERT_FALSE(IsEngineExitRequested());
	Menu->QuitButton->OnClicked.Broadcast();
	EXPECT_EQ(Log.Count(TEXT("main menu: quitting (was not connected to a zone)")), 1) << Log.Dump();
	EXPECT_TRUE(IsEngineExitRequested());
	// The request is a flag of the whole process, so leaving it set would carry over into the
	// tests that run after this one.
	ClearEngineExitRequest();
}
