// The main menu shown by the shell over the menu map, deciding its screens
// through the real auth, character and content clients against loopback
// fakes of their services.

#include "Components/Button.h"
#include "Components/PanelWidget.h"
#include "Components/ScaleBox.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Containers/StringConv.h"
#include "Engine/LocalPlayer.h"
#include "Framework/Application/SlateApplication.h"
#include "HttpTestFrame.h"
#include "Misc/CommandLine.h"
#include "Misc/ConfigCacheIni.h"
#include "UObject/CoreUObjectDelegates.h"
#include "VandrelAccountTestSupport.h"
#include "VandrelAuthClient.h"
#include "VandrelCharacterClient.h"
#include "VandrelContentClient.h"
#include "VandrelLocalPlayer.h"
#include "VandrelLoginWidget.h"
#include "VandrelMainMenuWidget.h"
#include "VandrelMenuRules.h"
#include "VandrelMenuShell.h"
#include "VandrelSettingsWidget.h"
#include "VandrelUITestGame.h"

#include <gtest/gtest.h>

#include <memory>

using namespace VandrelAccountTest;

namespace
{
const char* const RosterPath = "/api/character/player/characters";
const char* const LogoutPath = "/api/auth/player/logout";
const char* const VersionPath = "/api/content/content/version";

// Ids and names count from 1 while the loop counts from 0, so two rows give c-1 "Hero 1" and c-2
// "Hero 2", and zero rows give an empty array rather than a missing field. Tests that choose a
// character rely on these ids.
std::string RosterOf(int Rows)
{
	std::string Text = R"({"characters":[)";
	for (int Row = 0; Row < Rows; ++Row)
	{
		// The comma goes in front of each row but the first, which keeps the JSON valid for any
		// count. One operand has to be a std::string here, because two plain literals cannot be
		// joined with +.
		Text += (Row > 0 ? "," : "") + std::string(R"({"id":"c-)") + std::to_string(Row + 1) +
		        R"(","name":"Hero )" + std::to_string(Row + 1) + R"(","level":2})";
	}
	return Text + "]}";
}

// Builds the line the menu logs when it decides a screen, so tests can count decisions as well as
// look at the end result. The screen is written as its enum number: Decision("acct-a", 1, "c-1",
// Play) ends in "playing 'c-1' -> screen" and Play's value. A change to the menu's log wording
// must be made here too.
FString Decision(const TCHAR* Account, int32 Count, const TCHAR* Playing, EVandrelMenuScreen Screen)
{
	return FString::Printf(
	    TEXT("main menu: in zone no, account '%s', %d character(s), playing '%s' -> screen %d"), Account,
	    Count, Playing, static_cast<int32>(Screen));
}

// The command line for one test, given back after it.
struct FCommandLineScope
{
	// Copies the current command line before Set replaces it, then appends, so switches the test
	// run was started with stay in force. Being a scope object, it also restores the line when a
	// failed ASSERT leaves the test early.
	explicit FCommandLineScope(const TCHAR* Extra) : Saved(FCommandLine::Get())
	{
		FCommandLine::Set(*(Saved + TEXT(" ") + Extra));
	}
	~FCommandLineScope() { FCommandLine::Set(*Saved); }
	FString Saved;
};
} // namespace

// Each test gets a fresh fixture. The constructor scripts the three services and points the
// clients' config at them, Start builds a game and raises the menu, and SignIn drives the auth
// client until the roster has been answered. Tests then compare the menu's state, its log lines
// and the requests the fakes received. Answers a test changes with Set must be in place before the
// request that should get them.
class VandrelMainMenu : public testing::Test
{
protected:
	VandrelMainMenu() : Auth(Fake, "auth"), Character(Fake, "character"), Content(Fake, "content")
	{
		// These are the defaults a test starts from: a sign-in that succeeds as acct-a and an
		// account with no characters. A test that needs another roster replaces only that answer.
		Auth.Set("POST", "/api/auth/player/login", FFakeAnswer::Json(200, Session("tok-1", 900, "acct-a")));
		Auth.Set("POST", LogoutPath, FFakeAnswer::Json(200, "{}"));
		Character.Set("GET", RosterPath, FFakeAnswer::Json(200, RosterOf(0)));
		// The content client follows a new version with the bundle; its failure ends the exchange.
		Content.Set("GET", VersionPath, FFakeAnswer::Json(200, R"({"version":3})"));
		Content.Set("GET", "/api/content/content/bundle", FFakeAnswer::Json(503, "{}"));
		Configure(UVandrelAuthClient::ConfigSection, Auth.BaseUrl() + TEXT("/api/auth"));
		Configure(UVandrelCharacterClient::ConfigSection, Character.BaseUrl() + TEXT("/api/character"));
		Configure(UVandrelContentClient::ConfigSection, Content.BaseUrl() + TEXT("/api/content"));
		// Writing to GConfig does not change values already loaded into a class default object.
		// Reloading it lets client instances created afterwards start with the loopback address.
		UVandrelCharacterClient::StaticClass()->GetDefaultObject()->ReloadConfig();
	}
	~VandrelMainMenu() override
	{
		// The game goes first, while the fakes and the log still exist, so its clients are gone
		// before the addresses are put back.
		Game.reset();
		for (const TPair<FString, FString>& Each : Saved)
		{
			GConfig->SetString(*Each.Key, TEXT("BaseUrl"), Each.Value, GGameIni);
		}
		// Has to follow the loop above: reloading earlier would read the loopback address back
		// into the class default object and leave it there for later tests.
		UVandrelCharacterClient::StaticClass()->GetDefaultObject()->ReloadConfig();
	}

	// Remembers the section's old address before overwriting it, for the destructor to put back.
	// Call it once per section: a second call would save the fake's address as the old one, since
	// Add replaces the entry under the same key.
	void Configure(const TCHAR* Section, const FString& Url)
	{
		FString Old;
		GConfig->GetString(Section, TEXT("BaseUrl"), Old, GGameIni);
		Saved.Add(Section, Old);
		GConfig->SetString(Section, TEXT("BaseUrl"), Url, GGameIni);
	}

	// The game on the menu map, the shell's menu on screen.
	UVandrelMainMenuWidget* Start()
	{
		// The assignment builds the new game before it destroys the old one. Tests that start
		// several games therefore reset Game at the end of each round, so that two never exist
		// together.
		Game = std::make_unique<FVandrelUITestGame>();
		// No map is really loaded here. The broadcast stands for the end of a map load, which is
		// what makes the shell put its menu up.
		FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(Game->World);
		// Null when the shell shows nothing or a widget of another class, which is why tests
		// assert on Start's result before using Menu.
		Menu = Cast<UVandrelMainMenuWidget>(Shell()->GetShell());
		return Menu;
	}
	UVandrelMenuShell* Shell() const { return Game->GameInstance->GetSubsystem<UVandrelMenuShell>(); }
	UVandrelAuthClient* AuthClient() const { return Game->GameInstance->GetSubsystem<UVandrelAuthClient>(); }
	UVandrelCharacterClient* Characters() const
	{
		return Game->GameInstance->GetSubsystem<UVandrelCharacterClient>();
	}
	// Signs in through the auth client and waits for the roster's answer.
	bool SignIn()
	{
		// The login is only started here; its answer, and the roster request that follows it,
		// arrive while frames are ticked.
		AuthClient()->LogInAsPlayer(TEXT("reed@vandrel.test"), TEXT("pw"));
		return FHttpTestFrame::TickUntil(
		    [&]
		    {
			    // Both halves are needed. The session exists before the roster has been answered,
			    // so waiting for the session alone could return too early. A roster that failed
			    // also ends the wait, because Unavailable is not Loading, so true does not mean
			    // the characters were read.
			    return AuthClient()->HasPlayerSession() &&
			           Characters()->GetState() != EVandrelCharacterListState::Loading;
		    });
	}
	// Gives an empty string when the widget has no status text, so a comparison fails with a
	// readable message instead of a crash.
	FString Status() const
	{
		return Menu->StatusText != nullptr ? Menu->StatusText->GetText().ToString() : FString();
	}

	// Declared first so that it is built before the other members and destroyed after them, and
	// can record what they log in between.
	FVandrelUILog Log;
	// Must stay above the three services, which are constructed with it; members are built in
	// declaration order and destroyed in reverse.
	FLoopbackServiceFake Fake;
	FScriptedService Auth;
	FScriptedService Character;
	FScriptedService Content;
	TMap<FString, FString> Saved;
	std::unique_ptr<FVandrelUITestGame> Game;
	// Not an owning pointer: the widget belongs to the game, so after Game.reset() it must not be
	// used until it has been assigned again.
	UVandrelMainMenuWidget* Menu = nullptr;
};

TEST_F(VandrelMainMenu, ASignInReadsTheRosterBeforeAnyScreenIsDecided)
{
	ASSERT_NE(Start(), nullptr) << Log.Dump();
	EXPECT_EQ(Log.Count(Decision(TEXT("<none>"), 0, TEXT("<not chosen>"), EVandrelMenuScreen::Unavailable)),
	          0);
	// Spelled out in full instead of going through Decision, so the helper's own format and the
	// number 0 for the sign-in screen are checked once against fixed text.
	EXPECT_EQ(
	    Log.Count(TEXT("main menu: in zone no, account '<none>', 0 character(s), playing '<not chosen>' -> "
	                   "screen 0")),
	    1)
	    << Log.Dump();
	EXPECT_EQ(Menu->GetCurrentScreen(), EVandrelMenuScreen::Login);
	EXPECT_NE(Cast<UVandrelLoginWidget>(Menu->GetScreenWidget()), nullptr)
	    << "the sign-in card is the Blueprint's";

	// Holding the answer keeps the menu between a finished sign-in and a known roster for as long
	// as the checks below need. Without it the reply could arrive before they run.
	Character.Hold(RosterPath);
	AuthClient()->LogInAsPlayer(TEXT("reed@vandrel.test"), TEXT("pw"));
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return Characters()->IsRosterInFlight(); }));
	EXPECT_EQ(Status().ToUtf8(), "Reading your characters...");
	EXPECT_EQ(
	    Log.Count(TEXT("main menu: 'Reed acct-a' signed in; reading their characters before deciding which "
	                   "screen to show")),
	    1)
	    << Log.Dump();
	// The auth client already has a session at this point. The menu's own account id stays empty
	// until the roster has come and a screen is decided.
	EXPECT_EQ(Menu->GetAccountId().ToUtf8(), "") << "a screen was decided before the roster came";
	Character.Release(RosterPath);
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return !Characters()->IsRosterInFlight(); }));
	// The released answer is the constructor's empty roster, so the decision is the creator with 0
	// characters.
	EXPECT_EQ(
	    Log.Count(Decision(TEXT("acct-a"), 0, TEXT("<not chosen>"), EVandrelMenuScreen::CharacterCreate)), 1)
	    << Log.Dump();
}

TEST_F(VandrelMainMenu, TheRosterDecidesCreatorPlayOrSelectAndASingleRowIsChosen)
{
	struct FCase
	{
		int Rows;
		EVandrelMenuScreen Screen;
		const TCHAR* Playing;
	};
	// No rows lead to the creator. One row leads straight to Play with c-1 chosen for the player.
	// Two rows lead to the select screen with nothing chosen, since the menu does not pick between
	// them.
	for (const FCase& Case : {FCase{0, EVandrelMenuScreen::CharacterCreate, TEXT("<not chosen>")},
	                          FCase{1, EVandrelMenuScreen::Play, TEXT("c-1")},
	                          FCase{2, EVandrelMenuScreen::CharacterSelect, TEXT("<not chosen>")}})
	{
		Character.Set("GET", RosterPath, FFakeAnswer::Json(200, RosterOf(Case.Rows)));
		ASSERT_NE(Start(), nullptr);
		ASSERT_TRUE(SignIn());
		// The log collects lines over all three rounds, yet 1 is right each time because the
		// character count makes every round's line different.
		EXPECT_EQ(Log.Count(Decision(TEXT("acct-a"), Case.Rows, Case.Playing, Case.Screen)), 1)
		    << Case.Rows << "\n"
		    << Log.Dump();
		// The log prints "<not chosen>" where the menu holds an empty id, so the expected text is
		// turned back into an empty string before comparing.
		EXPECT_EQ(Menu->GetChosenCharacterId(),
		          FString(Case.Playing == FString(TEXT("<not chosen>")) ? TEXT("") : Case.Playing));
		Game.reset();
	}
}

TEST_F(VandrelMainMenu, AnUnreadableRosterFailsTheSignInBackToTheSignInScreen)
{
	// SignIn still returns true with this answer: the login itself succeeds and the roster ends as
	// Unavailable, which is no longer Loading.
	Character.Set("GET", RosterPath, FFakeAnswer::Json(500, R"({"error":"down"})"));
	ASSERT_NE(Start(), nullptr);
	ASSERT_TRUE(SignIn());
	ASSERT_EQ(Characters()->GetState(), EVandrelCharacterListState::Unavailable);
	EXPECT_EQ(Log.Warnings(TEXT("main menu: the character list is unavailable (") +
	                       Characters()->GetLastFailure() + TEXT(")")),
	          1)
	    << Log.Dump();
	EXPECT_EQ(Log.Warnings(TEXT("main menu: Signed in, but your characters could not be read. Try again.")),
	          1);
	EXPECT_EQ(Log.Count(Decision(TEXT("<none>"), 0, TEXT("<not chosen>"), EVandrelMenuScreen::Login)), 2)
	    << "the first showing and the failed sign-in";
	EXPECT_TRUE(Menu->GetAccountId().IsEmpty());

	// A count nobody knows is refused and decides nothing.
	const int32 Before = Log.Capture.Num();
	Menu->SetCharacterCount(-1);
	EXPECT_EQ(
	    Log.Errors(TEXT("main menu: SetCharacterCount(-1) refused -- a count that is not known must not be "
	                    "reported as a count of zero")),
	    1);
	// Exactly one more line, the refusal itself. A decision would have logged another, so this
	// also shows that none was made.
	EXPECT_EQ(Log.Capture.Num(), Before + 1);
}

TEST_F(VandrelMainMenu, BackFromACreatorNobodyAskedForSignsOutOnceAtTheService)
{
	ASSERT_NE(Start(), nullptr);
	ASSERT_TRUE(SignIn());
	ASSERT_EQ(Menu->GetAccountId().ToUtf8(), "acct-a");
	// The empty roster led to the creator without anyone asking for it, so there is no earlier
	// menu screen to return to and BACK ends the session.
	Menu->HandleCreationBack();
	EXPECT_EQ(Log.Count(TEXT("main menu: BACK from the creator with nothing behind it; signing out")), 1);
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return !AuthClient()->HasPlayerSession(); }));
	EXPECT_EQ(Auth.Requests(LogoutPath).size(), 1u);
	EXPECT_TRUE(Menu->GetAccountId().IsEmpty());
	// One of the two comes from the first showing and the other from the sign-out.
	EXPECT_EQ(Log.Count(Decision(TEXT("<none>"), 0, TEXT("<not chosen>"), EVandrelMenuScreen::Login)), 2);

	// Asked for from the select screen, BACK only cancels the request.
	Menu->NotifySignedIn(TEXT("acct-a"), 2);
	// An empty id stands for "make a new character", not for a choice. It sets the create request
	// that the next BACK takes away again.
	Menu->HandleCharacterChosen(FString());
	EXPECT_TRUE(Menu->IsCreateRequested());
	Menu->HandleCreationBack();
	EXPECT_EQ(Log.Count(TEXT("main menu: creation cancelled; the session is untouched")), 1);
	EXPECT_EQ(Menu->GetAccountId().ToUtf8(), "acct-a");
	// Still the one logout from the first half: cancelling a requested creation sends nothing to
	// the service.
	EXPECT_EQ(Auth.Requests(LogoutPath).size(), 1u);
}

TEST_F(VandrelMainMenu, EveryShowingAsksForTheContentVersionAndBindsItsEventsOnce)
{
	ASSERT_NE(Start(), nullptr);
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return Content.Requests(VersionPath).size() >= 1; }));
	// Taken as a baseline so that the loop counts only the requests its own showings cause: after
	// visit 1 at least First + 1, after visit 2 at least First + 2.
	const size_t First = Content.Requests(VersionPath).size();
	UVandrelContentClient* ContentClient = Game->GameInstance->GetSubsystem<UVandrelContentClient>();
	ASSERT_NE(ContentClient, nullptr);
	for (size_t Visit = 1; Visit <= 2; ++Visit)
	{
		// One exchange at a time: the client ignores a Refresh while one is out.
		ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return !ContentClient->IsVersionInFlight(); }));
		Shell()->HideShell();
		Shell()->ShowShell();
		ASSERT_TRUE(
		    FHttpTestFrame::TickUntil([&] { return Content.Requests(VersionPath).size() >= First + Visit; }));
	}
	// The waits above stop as soon as enough requests have come. Ticking on gives a surplus one
	// time to arrive before the exact count is checked.
	FHttpTestFrame::TickFrames();
	EXPECT_EQ(Content.Requests(VersionPath).size(), First + 2);

	// The buttons' and clients' events were bound at each showing: each runs once.
	ASSERT_NE(Menu->SettingsButton, nullptr);
	// The menu has its settings screen now: a click bound twice would open and close it at once.
	Menu->SettingsButton->OnClicked.Broadcast();
	EXPECT_EQ(Menu->GetCurrentScreen(), EVandrelMenuScreen::Settings) << Log.Dump();
	// The same button leads back out, to the sign-in screen, because nobody is signed in yet.
	Menu->SettingsButton->OnClicked.Broadcast();
	EXPECT_EQ(Menu->GetCurrentScreen(), EVandrelMenuScreen::Login);
	Character.Set("GET", RosterPath, FFakeAnswer::Json(200, RosterOf(2)));
	ASSERT_TRUE(SignIn());
	EXPECT_EQ(
	    Log.Count(Decision(TEXT("acct-a"), 2, TEXT("<not chosen>"), EVandrelMenuScreen::CharacterSelect)), 1)
	    << Log.Dump();
	// The menu has been shown three times by now. A sign-in handler bound at each showing could
	// have asked for the roster more than once.
	EXPECT_EQ(Character.Requests(RosterPath).size(), 1u);
}

TEST_F(VandrelMainMenu, SettingsInsideTheMenuAreBuiltWithoutCloseAndEscapeGoesBackThroughTheMenu)
{
	ASSERT_NE(Start(), nullptr) << Log.Dump();
	// Layout has to run once before the click below, because the button's cached geometry, and so
	// the point to click, comes from a laid-out frame.
	Game->Frame();
	ASSERT_NE(Menu->SettingsButton, nullptr);
	FSlateApplication& App = FSlateApplication::Get();
	// Sends real pointer events through Slate to the widget's centre: a widget at (100, 40) sized
	// 200 by 60 is clicked at (200, 70). The pointer moves there first, and a frame runs between
	// press and release, so the button sees a whole click. Broadcasting OnClicked would skip hit
	// testing and focus, which the Escape key depends on.
	auto Click = [&](const UWidget* Widget)
	{
		const FGeometry& Geometry = Widget->GetCachedGeometry();
		const FVector2D At = Geometry.GetAbsolutePosition() + Geometry.GetAbsoluteSize() * 0.5;
		App.ProcessMouseMoveEvent(App.MakePointerEvent(At));
		App.ProcessMouseButtonDownEvent(App.MakePointerEvent(At, EKeys::LeftMouseButton));
		Game->Frame();
		App.ProcessMouseButtonUpEvent(App.MakePointerEvent(At, EKeys::LeftMouseButton));
		Game->Frame();
	};
	auto Escape = [&]
	{
		App.ProcessKeyDownEvent(App.MakeKeyEvent(EKeys::Escape));
		Game->Frame();
		App.ProcessKeyUpEvent(App.MakeKeyEvent(EKeys::Escape));
		Game->Frame();
	};

	// The menu's own settings button opens the shipped screen inside it: built,
	// bound, and without the Close of a screen opened on its own.
	Click(Menu->SettingsButton);
	ASSERT_EQ(Menu->GetCurrentScreen(), EVandrelMenuScreen::Settings) << Log.Dump();
	UVandrelSettingsWidget* Screen = Cast<UVandrelSettingsWidget>(Menu->GetScreenWidget());
	ASSERT_NE(Screen, nullptr);
	EXPECT_TRUE(Screen->IsConstructed()) << Log.Dump();
	EXPECT_FALSE(Screen->WasOpenedAsScreen());
	ASSERT_NE(Screen->CloseButton, nullptr);
	EXPECT_EQ(Screen->CloseButton->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(Log.Capture.CountContaining(TEXT(": settings screen ready, ")), 1) << Log.Dump();

	// Escape goes to the menu, which puts back the screen it remembered.
	Escape();
	EXPECT_EQ(Menu->GetCurrentScreen(), EVandrelMenuScreen::Login) << Log.Dump();
	// Leaving the screen takes it out of the built tree, but the object stays, and the test goes
	// on using the same pointer below.
	EXPECT_FALSE(Screen->IsConstructed());

	// A roster answer while the screen is open moves the decision; Escape then
	// shows where it moved to, and says so.
	Click(Menu->SettingsButton);
	ASSERT_EQ(Menu->GetCurrentScreen(), EVandrelMenuScreen::Settings) << Log.Dump();
	EXPECT_TRUE(Screen->IsConstructed()) << "built again when it comes back";
	Character.Set("GET", RosterPath, FFakeAnswer::Json(200, RosterOf(2)));
	// Signs in with settings still open. The roster of two moves the decision from Login to
	// CharacterSelect behind it.
	ASSERT_TRUE(SignIn());
	EXPECT_EQ(Menu->GetCurrentScreen(), EVandrelMenuScreen::Settings) << "a decision does not close settings";
	Escape();
	// The line names both screens: the one now decided and the one remembered when settings
	// opened. Going back to the remembered Login would show a sign-in screen to a player who is
	// signed in.
	EXPECT_EQ(
	    Log.Count(FString::Printf(TEXT("main menu: settings closed, and the decision moved while it was "
	                                   "open (screen %d rather than the remembered %d)"),
	                              static_cast<int32>(EVandrelMenuScreen::CharacterSelect),
	                              static_cast<int32>(EVandrelMenuScreen::Login))),
	    1)
	    << Log.Dump();
	EXPECT_NE(Menu->GetCurrentScreen(), EVandrelMenuScreen::Settings) << Log.Dump();
}

TEST_F(VandrelMainMenu, TheCaptureSwitchBuildsTheSettingsScreenItForces)
{
	// The forced screen is placed by the menu's first decision, made while the
	// menu itself is being constructed, before its tree was ever laid out.
	FCommandLineScope Forced(TEXT("-VandrelScreen=Settings"));
	// The switch has to be on the command line before this call, since the first decision is made
	// while Start puts the menu up.
	ASSERT_NE(Start(), nullptr) << Log.Dump();
	Game->Frame();
	ASSERT_EQ(Menu->GetCurrentScreen(), EVandrelMenuScreen::Settings) << Log.Dump();
	UVandrelSettingsWidget* Screen = Cast<UVandrelSettingsWidget>(Menu->GetScreenWidget());
	ASSERT_NE(Screen, nullptr);
	EXPECT_TRUE(Screen->IsConstructed()) << Log.Dump();
	EXPECT_EQ(Log.Capture.CountContaining(TEXT(": settings screen ready, ")), 1) << Log.Dump();
	ASSERT_NE(Screen->CloseButton, nullptr);
	EXPECT_EQ(Screen->CloseButton->GetVisibility(), ESlateVisibility::Collapsed);
}

TEST_F(VandrelMainMenu, ForgettingDecidesNothingUntilTheMenuIsShownAgain)
{
	Character.Set("GET", RosterPath, FFakeAnswer::Json(200, RosterOf(2)));
	ASSERT_NE(Start(), nullptr);
	ASSERT_TRUE(SignIn());
	Menu->HandleCharacterChosen(TEXT("c-2"));
	EXPECT_EQ(Log.Count(Decision(TEXT("acct-a"), 2, TEXT("c-2"), EVandrelMenuScreen::Play)), 1) << Log.Dump();

	// A baseline for the prefix that decision lines share, whatever their account or screen, so
	// any decision that runs during the forgetting would show as a higher number.
	const int32 Decisions = Log.Capture.CountContaining(TEXT("main menu: in zone "));
	Menu->ForgetSelection();
	EXPECT_EQ(
	    Log.Count(TEXT("main menu: the selection is forgotten (c-2); no decision runs until the next map "
	                   "shows this shell")),
	    1);
	EXPECT_EQ(Log.Capture.CountContaining(TEXT("main menu: in zone ")), Decisions);
	Shell()->HideShell();
	Shell()->ShowShell();
	// The first of the two was logged at sign-in, before c-2 was chosen; the second comes from
	// this showing. Account and roster survived, only the choice is gone.
	EXPECT_EQ(
	    Log.Count(Decision(TEXT("acct-a"), 2, TEXT("<not chosen>"), EVandrelMenuScreen::CharacterSelect)), 2)
	    << Log.Dump();

	Menu->ForgetSession();
	EXPECT_EQ(Log.Count(TEXT("main menu: the session is forgotten ahead of a departure")), 1);
	// The one extra decision is the showing just above. Forgetting the session added none, though
	// it clears the roster at once.
	EXPECT_EQ(Log.Capture.CountContaining(TEXT("main menu: in zone ")), Decisions + 1);
	EXPECT_EQ(Characters()->GetCount(), 0) << "the roster outlived the session";
	Shell()->HideShell();
	Shell()->ShowShell();
	// The first showing of the test and this last one, now without an account.
	EXPECT_EQ(Log.Count(Decision(TEXT("<none>"), 0, TEXT("<not chosen>"), EVandrelMenuScreen::Login)), 2);
}

TEST_F(VandrelMainMenu, ARosterWithAnotherRowEndsTheRequestForTheCreator)
{
	Character.Set("GET", RosterPath, FFakeAnswer::Json(200, RosterOf(2)));
	ASSERT_NE(Start(), nullptr);
	ASSERT_TRUE(SignIn());
	Menu->HandleCharacterChosen(FString());
	EXPECT_EQ(Log.Count(TEXT("main menu: going to the character creator by request")), 1);
	EXPECT_EQ(
	    Log.Count(Decision(TEXT("acct-a"), 2, TEXT("<not chosen>"), EVandrelMenuScreen::CharacterCreate)), 1);

	// The same count keeps the creator; one more row ends the request.
	for (const int Rows : {2, 3})
	{
		Character.Set("GET", RosterPath, FFakeAnswer::Json(200, RosterOf(Rows)));
		Characters()->Refresh();
		ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return !Characters()->IsRosterInFlight(); }));
		// With 2 rows the count equals the one the request was made at, so the creator stays
		// wanted. With 3 a character has been added and the request ends, which sends the menu to
		// the select screen.
		EXPECT_EQ(Menu->IsCreateRequested(), Rows == 2) << Rows;
	}
	EXPECT_EQ(Log.Count(TEXT("main menu: a character was created, so the request for the creator is done")),
	          1);
	EXPECT_EQ(
	    Log.Count(Decision(TEXT("acct-a"), 3, TEXT("<not chosen>"), EVandrelMenuScreen::CharacterSelect)), 1)
	    << Log.Dump();

	// A sign-in that names no account is a failed one.
	Menu->NotifySignedIn(FString(), 3);
	EXPECT_EQ(Log.Errors(
	              TEXT("main menu: NotifySignedIn called with an empty account id -- treating it as a failed "
	                   "sign-in")),
	          1);
	EXPECT_EQ(Log.Warnings(TEXT("main menu: Sign-in did not return an account.")), 1);
	// The 3 passed along with the empty account id is dropped too, so no character count is left
	// over without an account.
	EXPECT_EQ(Menu->GetCharacterCount(), 0);
	EXPECT_EQ(Menu->GetCurrentScreen(), EVandrelMenuScreen::Login);
}

TEST_F(VandrelMainMenu, AJoinFailureIsShownOnceOnTheNextShowing)
{
	ASSERT_NE(Start(), nullptr);
	UVandrelLocalPlayer* Player = Cast<UVandrelLocalPlayer>(Game->GameInstance->GetFirstGamePlayer());
	ASSERT_NE(Player, nullptr) << "the engine configuration names the game's local player";
	// Hidden first, so that the failure arrives while no menu is on screen and must be kept for
	// the next showing.
	Shell()->HideShell();
	Player->HandleTravelFailure(Game->World, ETravelFailure::TravelFailure, TEXT("the zone is full"));
	Shell()->ShowShell();
	EXPECT_EQ(Status().ToUtf8(), "Could not enter: the zone is full");
	EXPECT_EQ(Log.Warnings(TEXT("main menu: Could not enter: the zone is full")), 1);
	Shell()->HideShell();
	Shell()->ShowShell();
	// The count stays at 1 over a second showing: the message is used up by the showing that tells
	// it.
	EXPECT_EQ(Log.Warnings(TEXT("main menu: Could not enter: the zone is full")), 1);
}

// A player who was in the zone did enter: the connection of a client world
// going is the end of a stay, with PLAY as the way back; a join refused from
// the menu's world could not enter.
TEST_F(VandrelMainMenu, ALostZoneIsToldAsTheEndOfAStayNotAFailedEntry)
{
	struct FCase
	{
		ENetMode FailedIn;
		ENetworkFailure::Type Failure;
		const TCHAR* Text;
		const char* Shown;
	};
	// FailureReceived appears under both net modes with different wording, so the mode of the
	// world that failed decides between "Press PLAY to go back in." and "Could not enter:", not
	// the failure type.
	const FCase Cases[] = {
	    {NM_Client, ENetworkFailure::ConnectionLost, TEXT("The connection to the zone was lost."),
	     "The connection to the zone was lost. Press PLAY to go back in."},
	    {NM_Client, ENetworkFailure::FailureReceived, TEXT("The zone sent a malformed batch."),
	     "The zone sent a malformed batch. Press PLAY to go back in."},
	    {NM_Standalone, ENetworkFailure::PendingConnectionFailure, TEXT("The zone could not be reached."),
	     "Could not enter: The zone could not be reached."},
	    {NM_Standalone, ENetworkFailure::FailureReceived, TEXT("zone_admission_refused"),
	     "Could not enter: zone_admission_refused"},
	};
	ASSERT_NE(Start(), nullptr);
	UVandrelLocalPlayer* Player = Cast<UVandrelLocalPlayer>(Game->GameInstance->GetFirstGamePlayer());
	ASSERT_NE(Player, nullptr);
	for (const FCase& Case : Cases)
	{
		Shell()->HideShell();
		// The mode is changed only around the failure call and put back before the shell shows,
		// because the menu itself runs in a standalone world.
		Game->World->SetNetMode(Case.FailedIn);
		Player->HandleNetworkFailure(Game->World, nullptr, Case.Failure, Case.Text);
		Game->World->SetNetMode(NM_Standalone);
		Shell()->ShowShell();
		EXPECT_EQ(Status().ToUtf8(), Case.Shown);
		EXPECT_EQ(Log.Warnings(FString(TEXT("main menu: ")) + UTF8_TO_TCHAR(Case.Shown)), 1) << Case.Shown;
	}
	// Told once: the next showing has nothing to tell.
	Shell()->HideShell();
	Shell()->ShowShell();
	EXPECT_EQ(Log.Warnings(TEXT("main menu: The connection to the zone was lost. Press PLAY to go back in.")),
	          1);
}

TEST_F(VandrelMainMenu, TheCaptureSwitchForcesItsScreenAtEveryDecision)
{
	struct FCase
	{
		const TCHAR* Value;
		bool bForces;
		bool bError;
	};
	const FString Forcing = TEXT("main menu: -VandrelScreen=loot is forcing a screen; this is a capture "
	                             "switch and not what a player would "
	                             "see");
	// "loot" in lower case still finds the Loot screen. Unavailable is a real screen but not one
	// the switch accepts, so it is reported like the unknown Nowhere. An empty value forces
	// nothing and is no error.
	for (const FCase& Case : {FCase{TEXT("loot"), true, false}, FCase{TEXT("Unavailable"), false, true},
	                          FCase{TEXT("Nowhere"), false, true}, FCase{TEXT(""), false, false}})
	{
		FCommandLineScope Line(*(FString(TEXT("-VandrelScreen=")) + Case.Value));
		// A log of its own for each round, so the counts below start from zero instead of adding
		// up over the cases.
		FVandrelUILog CaseLog;
		ASSERT_NE(Start(), nullptr);
		Menu->NotifySignedIn(TEXT("acct-a"), 2);
		const FString Unknown =
		    FString::Printf(TEXT("main menu: -VandrelScreen=%s names no screen. Try Login, CharacterCreate, "
		                         "CharacterSelect, Play, "
		                         "Settings, Crafting, Bag, Pause, Hud, Bug, Journal, Vendor or Loot."),
		                    Case.Value);
		// Two decisions run in a round, one at the first showing and one at NotifySignedIn, and
		// each reads the switch and reports it again.
		EXPECT_EQ(CaseLog.Warnings(Forcing), Case.bForces ? 2 : 0) << CaseLog.Dump();
		EXPECT_EQ(CaseLog.Errors(Unknown), Case.bError ? 2 : 0) << CaseLog.Dump();
		if (Case.bForces)
		{
			// Only one here, because the first showing's decision was made without an account and
			// so logs a different line.
			EXPECT_EQ(
			    CaseLog.Count(Decision(TEXT("acct-a"), 2, TEXT("<not chosen>"), EVandrelMenuScreen::Loot)),
			    1);
			EXPECT_EQ(Menu->GetCurrentScreen(), EVandrelMenuScreen::Loot);
		}
		else
		{
			// A value that forces nothing leaves the normal rule in charge: two characters lead to
			// the select screen.
			EXPECT_EQ(CaseLog.Count(Decision(TEXT("acct-a"), 2, TEXT("<not chosen>"),
			                                 EVandrelMenuScreen::CharacterSelect)),
			          1);
		}
		Game.reset();
	}
}

TEST_F(VandrelMainMenu, APreviewWithAnUnknownStateSaysSoAndCollapsesTheComposition)
{
	FCommandLineScope Line(TEXT("-VandrelScreen=Loot -VandrelLootPreview=goat"));
	ASSERT_NE(Start(), nullptr);
	EXPECT_EQ(
	    Log.Errors(TEXT("main menu: -VandrelLootPreview=goat names no state. Try deer, wolf, boss, taking, "
	                    "bagfull, taken or nothing.")),
	    1)
	    << Log.Dump();
	// The preview is built on the default stage, the boss's body.
	EXPECT_EQ(
	    Log.Errors(TEXT("main menu: the loot preview could not be built; check /Game/UI/WBP_VandrelLoot and "
	                    "the log above")),
	    0);
	EXPECT_EQ(Log.Count(TEXT("loot window opened for ") + Game->PC->GetName() +
	                    TEXT(" on nordvandraren (None), 4 row(s), 120 s left (preview: a stubbed answer)")),
	          1)
	    << Log.Dump();
	ASSERT_NE(Menu->ContentFit, nullptr);
	EXPECT_EQ(Menu->ContentFit->GetVisibility(), ESlateVisibility::Collapsed);
	// The loot window opened, as its log line shows, but it is not placed in the menu's container,
	// which stays empty while Loot counts as the current screen.
	EXPECT_EQ(Menu->ScreenContainer->GetChildrenCount(), 0);
	EXPECT_EQ(Menu->GetCurrentScreen(), EVandrelMenuScreen::Loot);
}

TEST_F(VandrelMainMenu, EveryScreenLeavesTheChromeItsTableNamesAndAuthoredLooksComeBack)
{
	// Builds the widget by hand instead of calling Start, because its properties must be changed
	// before AddToViewport constructs it and the first decision runs.
	Game = std::make_unique<FVandrelUITestGame>();
	UClass* Class = Shell()->GetShellWidgetClass();
	ASSERT_NE(Class, nullptr);
	Menu = CreateWidget<UVandrelMainMenuWidget>(Game->PC, Class);
	ASSERT_NE(Menu, nullptr);
	ASSERT_NE(Menu->FooterBand, nullptr);
	ASSERT_NE(Menu->MenuScene, nullptr);
	EXPECT_EQ(Menu->MenuScene->GetVisibility(), ESlateVisibility::HitTestInvisible)
	    << "as the Blueprint has it";
	// A footer authored collapsed is shown visible.
	Menu->FooterBand->SetVisibility(ESlateVisibility::Collapsed);
	// Without its play screen the menu shows Unavailable there, and says why.
	Menu->PlayWidgetClass = nullptr;
	Menu->AddToViewport(0);
	EXPECT_EQ(Menu->FooterBand->GetVisibility(), ESlateVisibility::Visible);

	// Counts anything but Collapsed as shown, so HitTestInvisible chrome passes; the exact
	// visibility is checked separately.
	auto Shown = [](const UWidget* Widget) { return Widget->GetVisibility() != ESlateVisibility::Collapsed; };
	// The range runs over the enum's numeric values, so a screen added after 13 is not covered
	// until this bound is raised.
	for (int32 Value = 0; Value <= 13; ++Value)
	{
		const EVandrelMenuScreen Screen = static_cast<EVandrelMenuScreen>(Value);
		Menu->ShowScreen(Screen);
		const FVandrelMenuChrome Chrome = VandrelMenu::ChromeFor(Screen);
		const std::string Name = std::to_string(Value);
		EXPECT_EQ(Shown(Menu->Backdrop), Chrome.bPainting) << Name;
		EXPECT_EQ(Shown(Menu->MenuScene), Chrome.bPainting) << Name;
		EXPECT_EQ(Shown(Menu->FooterBand), Chrome.bFooter) << Name;
		EXPECT_EQ(Shown(Menu->RailSize), Chrome.bRail) << Name;
		EXPECT_EQ(Shown(Menu->NewsFrame), Chrome.bPainting) << Name;
		// The wash is compared with the screen actually reached, not the one asked for. With
		// PlayWidgetClass null, asking for Play ends on Unavailable, while the rest of the chrome
		// is compared with Play's own row.
		EXPECT_EQ(Shown(Menu->ScreenScrim), VandrelMenu::ChromeFor(Menu->GetCurrentScreen()).bWash) << Name;
		EXPECT_EQ(Menu->RailSize->bOverride_WidthOverride, Chrome.bPainting) << Name;
		if (Chrome.bPainting)
		{
			// The width is checked only where the override is on, since a stored width has no
			// effect without it.
			EXPECT_FLOAT_EQ(Menu->RailSize->GetWidthOverride(), 684.0f) << Name;
		}
		if (Chrome.bPainting)
		{
			// Screens without the painting collapse the scene in between. It has to come back as
			// HitTestInvisible, because plain Visible would let it take clicks.
			EXPECT_EQ(Menu->MenuScene->GetVisibility(), ESlateVisibility::HitTestInvisible) << Name;
		}
	}
	// Once, because the loop asks for Play a single time and nobody is signed in to make a
	// decision lead there.
	EXPECT_EQ(
	    Log.Errors(TEXT("main menu: the play screen could not be built, so the menu is showing Unavailable "
	                    "instead of an empty panel. Check PlayWidgetClass.")),
	    1);
	EXPECT_EQ(
	    Log.Errors(TEXT("main menu: PlayWidgetClass is not set on this widget Blueprint, so that screen "
	                    "cannot be shown")),
	    1);
	// This widget was added to the viewport by the test and not by the shell, so the test takes it
	// off again.
	Menu->RemoveFromParent();
}

TEST_F(VandrelMainMenu, AMenuWithoutAScreenContainerSaysSoAtEveryDecision)
{
	Game = std::make_unique<FVandrelUITestGame>();
	// The native class has no Blueprint tree behind it, so nothing fills ScreenContainer and it
	// stays null.
	Menu = CreateWidget<UVandrelMainMenuWidget>(Game->PC, UVandrelMainMenuWidget::StaticClass());
	ASSERT_NE(Menu, nullptr);
	Menu->AddToViewport(0);
	Menu->NotifySignedIn(TEXT("acct-a"), 1);
	// One for the decision made when the menu is added to the viewport and one for NotifySignedIn.
	EXPECT_EQ(Log.Errors(
	              TEXT("main menu has no ScreenContainer, so no screen can be shown -- this instance was not "
	                   "built from a widget Blueprint")),
	          2);
	Menu->RemoveFromParent();
}
