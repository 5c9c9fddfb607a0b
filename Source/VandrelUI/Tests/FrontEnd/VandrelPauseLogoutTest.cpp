// The pause window's leaving presses in a zone client: the request to the
// zone, the zone's countdown in the band on the test clock, CANCEL and Escape,
// the refusal in combat, and the leaving carried out on the zone's Finished.
// The zone's side of the controller runs in the same world (its calls land on
// the world's own game mode), so every answer is the real controller's.

#include "AssetRegistry/AssetRegistry.h"
#include "Blueprint/WidgetBlueprintLoader.h"
#include "Components/Button.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Engine/LocalPlayer.h"
#include "Engine/UserInterfaceSettings.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/Pawn.h"
#include "InputCoreTypes.h"
#include "Kismet/GameplayStatics.h"
#include "Misc/OutputDeviceCapture.h"
#include "NetTestHarness.h"
#include "UObject/ClassBuilder.h"
#include "UObject/CoreUObjectDelegates.h"
#include "UObject/WeakObjectPtr.h"
#include "UnrealClient.h"
#include "VandrelCharacter.h"
#include "VandrelFrontEndTestSupport.h"
#include "VandrelHudWidget.h"
#include "VandrelLogoutHost.h"
#include "VandrelMainMenuWidget.h"
#include "VandrelMenuShell.h"
#include "VandrelNetTestZone.h"
#include "VandrelPanelKeyListener.h"
#include "VandrelPauseWidget.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelUITestGame.h"
#include "Widgets/SViewport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The zone's game mode for these tests: a 30-second count, 15 seconds of combat.
class AVandrelPauseTestZoneMode : public AGameModeBase, public IVandrelLogoutHost
{
	DECLARE_VANDREL_CLASS(AVandrelPauseTestZoneMode, AGameModeBase)

public:
	AVandrelPauseTestZoneMode()
	{
		PlayerControllerClass = AVandrelPlayerController::StaticClass();
		PlayerStateClass = AVandrelPlayerState::StaticClass();
	}
	FVandrelLogoutRules GetLogoutRules() override
	{
		FVandrelLogoutRules Rules;
		Rules.bTimed = true;
		Rules.LogoutSeconds = 30.0;
		Rules.DisengageSeconds = 15.0;
		return Rules;
	}
};
IMPLEMENT_VANDREL_CLASS(AVandrelPauseTestZoneMode, VandrelUITests)
{
	Class.Implements<IVandrelLogoutHost>();
}

namespace
{
// A loopback zone of the test mode in its own world context, and a player's
// game (its game instance with the interface, its local player) that joins it
// over 127.0.0.1 as the game client does.
struct FPauseZone
{
	FVandrelUILog Log;
	FOutputDeviceCapture Core;
	std::unique_ptr<FNetLoopback> Net;
	UGameInstance* GameInstance = nullptr;
	UGameViewportClient* Viewport = nullptr;
	FWorldContext* ClientContext = nullptr;
	ULocalPlayer* Player = nullptr;
	AVandrelPlayerController* Controller = nullptr;
	AVandrelPlayerController* OnZone = nullptr;
	FString ControllerName;
	UVandrelPanelKeyListener* Listener = nullptr;
	UVandrelMainMenuWidget* Menu = nullptr;
	float ApplicationScaleBefore = GetDefault<UUserInterfaceSettings>()->ApplicationScale;

	FPauseZone()
	{
		// The interface's content under the harness's maps; the harness owns
		// the engine and the test clock.
		FAssetRegistry::Get().SetContentDir(TEXT("/Game/"), VandrelUIContentDir());
		Net = std::make_unique<FNetLoopback>();
		FSlateApplication::Create();
		GameInstance = NewObject<UGameInstance>();
		Viewport = UGameViewportClient::CreateGameViewport(GEngine, GameInstance);
		Viewport->SetViewportSize(1280, 720);
		UE::UI::GetOrCreateViewportWidget(Viewport);
		GameInstance->Init();
		GetMutableDefault<UUserInterfaceSettings>()->ApplicationScale = 1.0f;
		if (!Net->IsListening())
		{
			return;
		}
		AVandrelPauseTestZoneMode* Mode = VandrelNetTest::ReplaceGameMode<AVandrelPauseTestZoneMode>(*Net);
		VandrelNetTest::SeatGameClasses(*Net, *Mode, AVandrelCharacter::StaticClass());
		FString Error;
		Player = GameInstance->CreateLocalPlayer(-1, Error, false);
		Listener = UVandrelPanelKeyListener::Get(Player);
		// The menu map first, where the shell makes the menu, then the zone.
		ClientContext = &GEngine->CreateNewWorldContext(EWorldType::Game);
		ClientContext->OwningGameInstance = GameInstance;
		GEngine->Browse(*ClientContext, FURL(nullptr, TEXT("/Game/Maps/MainMenu"), TRAVEL_Absolute), Error);
		Menu = Cast<UVandrelMainMenuWidget>(GameInstance->GetSubsystem<UVandrelMenuShell>()->GetShell());
		const int32 Index = Net->Zone->ClientConnections.Num();
		GEngine->Browse(
		    *ClientContext,
		    FURL(nullptr, *FString::Printf(TEXT("127.0.0.1:%d"), Net->Zone->GetLocalPort()), TRAVEL_Absolute),
		    Error);
		Net->StepUntil(
		    [&]
		    {
			    OnZone = Net->Zone->ClientConnections.Num() == Index + 1
			                 ? Cast<AVandrelPlayerController>(
			                       Net->Zone->ClientConnections[Index]->PlayerController)
			                 : nullptr;
			    Controller = Player->GetPlayerController<AVandrelPlayerController>();
			    return OnZone != nullptr && Controller != nullptr && Controller->GetPawn() != nullptr;
		    });
		// The controller goes with the client's world when it travels away.
		ControllerName = Controller != nullptr ? Controller->GetName() : FString();
		if (OnZone != nullptr)
		{
			OnZone->GetPlayerState<AVandrelPlayerState>()->SetAdmittedCharacter(TEXT("char-7"),
			                                                                    TEXT("acct-3"));
		}
	}
	~FPauseZone()
	{
		Viewport->GetGameViewportWidget()->RemoveAllViewportWidgets();
		FScreenshotRequest::Reset();
		// The client's world goes while its local player is still there.
		if (ClientContext != nullptr)
		{
			GEngine->DestroyWorldContext(*ClientContext);
		}
		GameInstance->Shutdown();
		FSlateApplication::Shutdown();
		GameInstance->ConditionalBeginDestroy();
		if (GEngine->GameViewport == Viewport)
		{
			GEngine->GameViewport = nullptr;
		}
		Viewport->ConditionalBeginDestroy();
		FWidgetBlueprintLoader::ForgetTrees();
		Net.reset();
		FAssetRegistry::Get().ResetContentDirs();
		GetMutableDefault<UUserInterfaceSettings>()->ApplicationScale = ApplicationScaleBefore;
	}

	UVandrelPauseWidget* OpenPause()
	{
		// The zone's HUD opens the pause panel and keeps it as its open panel.
		Controller->RequestPanel(EVandrelPanel::Pause);
		Net->Frames.StepFrames(1);
		const UVandrelHudWidget* Hud = Listener->GetHud();
		return Hud != nullptr ? Cast<UVandrelPauseWidget>(Hud->GetOpenPanelWidget()) : nullptr;
	}
	bool StepUntil(const std::function<bool()>& Condition) { return Net->StepUntil(Condition, 60 * 45); }
	int32 Requests(const TCHAR* Kind) const
	{
		return Core.CountLine(
		    FString::Printf(TEXT("LogVandrel: %s: asking the zone to begin a %s"), *ControllerName, Kind));
	}
	int32 Cancels() const
	{
		return Core.CountLine(
		    FString::Printf(TEXT("LogVandrel: %s: asking the zone to stop the logout"), *ControllerName));
	}
	std::string Dump() const
	{
		std::string Out;
		for (const FCapturedLogLine& Line : Core.GetEntries())
		{
			Out += Line.Line.ToUtf8() + "\n";
		}
		return Out;
	}
};

// Shown: the widget (or the size box it sits in) is not collapsed.
bool IsShown(const UWidget* Widget)
{
	const UWidget* Shown = Cast<USizeBox>(Widget->GetParent()) != nullptr ? Widget->GetParent() : Widget;
	return Shown->GetVisibility() != ESlateVisibility::Collapsed;
}

std::string Words(const UTextBlock* Block)
{
	return Block->GetText().ToString().ToUtf8();
}
} // namespace

TEST(VandrelPauseLogout, LogOutCountsOnTheZoneClockAndLeavesOnItsFinish)
{
	// The player signed in for real, against loopback fakes of auth-service
	// and character-service, so that LOG OUT's word to the service is seen.
	FLoopbackServiceFake Fake;
	VandrelAccountTest::FScriptedService Auth(Fake, "auth");
	VandrelAccountTest::FScriptedService Character(Fake, "character");
	Auth.Set("POST", VandrelFrontEndTest::LoginPath,
	         FFakeAnswer::Json(200, VandrelAccountTest::Session("tok-1", 900, "acct-3", "", "rt-3")));
	Auth.Set("POST", "/api/auth/player/logout", FFakeAnswer::Json(200, "{}"));
	Character.Set("GET", VandrelFrontEndTest::RosterPath,
	              FFakeAnswer::Json(200, VandrelFrontEndTest::OneCharacter()));
	const VandrelFrontEndTest::FGameKey AuthUrl(UVandrelAuthClient::ConfigSection, TEXT("BaseUrl"),
	                                            Auth.BaseUrl() + TEXT("/api/auth"));
	const VandrelFrontEndTest::FGameKey CharacterUrl(UVandrelCharacterClient::ConfigSection, TEXT("BaseUrl"),
	                                                 Character.BaseUrl() + TEXT("/api/character"));
	UVandrelCharacterClient::StaticClass()->GetDefaultObject()->ReloadConfig();

	FPauseZone Zone;
	ASSERT_NE(Zone.OnZone, nullptr) << Zone.Dump();
	ASSERT_NE(Zone.Menu, nullptr) << Zone.Log.Dump();
	ASSERT_NE(Zone.Listener->GetHud(), nullptr);
	UVandrelAuthClient* AuthClient = Zone.GameInstance->GetSubsystem<UVandrelAuthClient>();
	AuthClient->LogInAsPlayer(TEXT("reed@vandrel.test"), TEXT("pw"));
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return AuthClient->HasPlayerSession(); }));
	// The menu is down while in a zone; it heard the sign-in before the travel.
	Zone.Menu->NotifySignedIn(TEXT("acct-3"), 1);
	UVandrelPauseWidget* Pause = Zone.OpenPause();
	ASSERT_NE(Pause, nullptr) << Zone.Log.Dump();
	EXPECT_TRUE(IsShown(Pause->LogOutButton));
	EXPECT_FALSE(IsShown(Pause->LogoutCountText));

	// One request; nothing on the card changes until the zone answers.
	Pause->HandleLogOutClicked();
	EXPECT_EQ(Zone.Requests(TEXT("logout")), 1);
	EXPECT_TRUE(Pause->IsWaiting());
	EXPECT_FALSE(Pause->IsCounting());
	EXPECT_TRUE(IsShown(Pause->LogOutButton));
	ASSERT_TRUE(Zone.StepUntil([&] { return Pause->IsCounting(); })) << Zone.Dump();
	EXPECT_EQ(Words(Pause->LogoutCountText), "Logging out in 30");
	EXPECT_TRUE(IsShown(Pause->LogoutCountText));
	EXPECT_TRUE(IsShown(Pause->CancelLogoutButton));
	EXPECT_FALSE(IsShown(Pause->ExitNowButton));
	for (UButton* Button :
	     {Pause->ResumeButton, Pause->SettingsButton, Pause->LogOutButton, Pause->QuitButton})
	{
		EXPECT_FALSE(IsShown(Button));
	}
	Zone.Net->Frames.StepSeconds(1.0);
	EXPECT_EQ(Words(Pause->LogoutCountText), "Logging out in 29");

	// The card never ends the count itself; the zone's Finished does. The
	// travel that follows takes the zone's world, and the card, away.
	const FString Card = Pause->GetName();
	const TWeakObjectPtr<UVandrelPauseWidget> Held(Pause);
	ASSERT_TRUE(
	    Zone.StepUntil([&] { return !Held.IsValid() || (!Held->IsCounting() && !Held->IsWaiting()); }))
	    << Zone.Dump();
	EXPECT_EQ(Zone.Cancels(), 0);
	EXPECT_EQ(Zone.Log.Count(FString::Printf(TEXT("%s: status (bone-dim): Signing out..."), *Card)), 1)
	    << Zone.Log.Dump();
	EXPECT_EQ(Zone.Log.Count(TEXT("main menu: disconnecting from the zone")), 1);
	EXPECT_TRUE(Zone.Menu->GetAccountId().IsEmpty());
	EXPECT_EQ(Zone.Menu->DecideScreen(), EVandrelMenuScreen::Login);
	// The service is told, once, with the session's own refresh token, and the
	// client holds no session whatever it answers.
	ASSERT_TRUE(
	    FHttpTestFrame::TickUntil([&] { return Auth.Requests("/api/auth/player/logout").size() == 1; }));
	EXPECT_NE(Auth.Requests("/api/auth/player/logout")[0].Body.find("\"refresh_token\":\"rt-3\""),
	          std::string::npos);
	EXPECT_TRUE(FHttpTestFrame::TickUntil([&] { return !AuthClient->HasPlayerSession(); }));
	// The travel closes the connection and loads the default map.
	EXPECT_TRUE(Zone.StepUntil([&] { return Zone.Net->Zone->ClientConnections.Num() == 0; }));
	EXPECT_EQ(Auth.Requests("/api/auth/player/logout").size(), 1u);
}

TEST(VandrelPauseLogout, CancelEscapeAndRefusalKeepThePlayerInTheZone)
{
	FPauseZone Zone;
	ASSERT_NE(Zone.OnZone, nullptr) << Zone.Dump();
	UVandrelPauseWidget* Pause = Zone.OpenPause();
	ASSERT_NE(Pause, nullptr) << Zone.Log.Dump();

	// QUIT counts an exit, with EXIT NOW; CANCEL stops it once at the zone.
	Pause->HandleQuitClicked();
	EXPECT_EQ(Zone.Requests(TEXT("exit")), 1);
	ASSERT_TRUE(Zone.StepUntil([&] { return Pause->IsCounting(); }));
	EXPECT_EQ(Words(Pause->LogoutCountText), "Exiting in 30");
	EXPECT_TRUE(IsShown(Pause->ExitNowButton));
	Pause->HandleCancelLogoutClicked();
	EXPECT_EQ(Zone.Cancels(), 1);
	EXPECT_FALSE(Pause->IsInViewport());
	EXPECT_FALSE(Pause->IsCounting());
	EXPECT_TRUE(Zone.StepUntil([&] { return !Zone.OnZone->IsLogoutCounting(); }));
	// A Finished after the cancel leaves nothing behind.
	Zone.Controller->OnLogoutAnswered.Broadcast(
	    FVandrelLogoutAnswer::Make(EVandrelLogoutState::Finished, EVandrelLogoutKind::Exit, 0, NAME_None));
	EXPECT_EQ(Zone.Log.Count(TEXT("main menu: disconnecting from the zone")), 0);

	// Escape under a count closes the card and stops the count at the zone.
	Pause = Zone.OpenPause();
	ASSERT_NE(Pause, nullptr);
	Pause->HandleCharactersClicked();
	ASSERT_TRUE(Zone.StepUntil([&] { return Pause->IsCounting(); }));
	FSlateApplication& App = FSlateApplication::Get();
	App.ProcessKeyDownEvent(App.MakeKeyEvent(EKeys::Escape, false, 0));
	Zone.Net->Frames.StepFrames(1);
	App.ProcessKeyUpEvent(App.MakeKeyEvent(EKeys::Escape));
	EXPECT_FALSE(Pause->IsInViewport());
	EXPECT_EQ(Zone.Cancels(), 2);
	EXPECT_TRUE(Zone.StepUntil([&] { return !Zone.OnZone->IsLogoutCounting(); }));
	Zone.Net->Frames.StepSeconds(31.0);
	EXPECT_EQ(Zone.Log.Count(TEXT("main menu: disconnecting from the zone")), 0);

	// Hurt a moment ago: the zone refuses, the buttons stay. Two presses
	// before an answer are two requests on one binding.
	UGameplayStatics::ApplyDamage(Zone.OnZone->GetPawn(), 5.0f, nullptr, nullptr, nullptr);
	Pause = Zone.OpenPause();
	ASSERT_NE(Pause, nullptr);
	Pause->HandleLogOutClicked();
	Pause->HandleLogOutClicked();
	EXPECT_EQ(Zone.Requests(TEXT("logout")), 3);
	ASSERT_TRUE(Zone.StepUntil([&] { return !Pause->IsWaiting(); })) << Zone.Dump();
	Zone.Net->Frames.StepFrames(10);
	EXPECT_FALSE(Pause->IsCounting());
	EXPECT_EQ(Words(Pause->StatusRefusalText), "You can't log out in combat.");
	EXPECT_EQ(Zone.Log.Count(
	              FString::Printf(TEXT("%s: status (ash): You can't log out in combat."), *Pause->GetName())),
	          1);
	EXPECT_TRUE(IsShown(Pause->LogOutButton));
	EXPECT_FALSE(IsShown(Pause->LogoutCountText));
}

TEST(VandrelPauseLogout, OnTheMenuMapCharactersLeavesAtOnceAndThePreviewRefuses)
{
	FVandrelUILog Log;
	FVandrelUITestGame Game(FIntPoint(1280, 720));
	FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(Game.World);
	UVandrelMainMenuWidget* Menu =
	    Cast<UVandrelMainMenuWidget>(Game.GameInstance->GetSubsystem<UVandrelMenuShell>()->GetShell());
	ASSERT_NE(Menu, nullptr);
	UVandrelPauseWidget* Pause = UVandrelPauseWidget::OpenPause(Game.PC, false);
	ASSERT_NE(Pause, nullptr) << Log.Dump();
	Pause->HandleCharactersClicked();
	EXPECT_EQ(Words(Pause->StatusText), "Leaving the zone...");
	EXPECT_TRUE(Menu->GetChosenCharacterId().IsEmpty());
	EXPECT_EQ(
	    Log.Count(TEXT("main menu: leave requested with no zone connection, so there is nothing to tell a "
	                   "server about")),
	    1);
	EXPECT_TRUE(Pause->IsInViewport());
	Pause->ClosePause();

	// A preview treats the shell as absent: the leaving presses are refused.
	UVandrelPauseWidget* Preview = UVandrelPauseWidget::OpenPause(Game.PC, true);
	ASSERT_NE(Preview, nullptr);
	EXPECT_EQ(Words(Preview->CharacterNameText), "Sedge");
	EXPECT_EQ(Words(Preview->CharacterDetailText), "Warden, level 3");
	EXPECT_EQ(Words(Preview->RealmText), "Connected to EU - Reedhaven");
	for (const EVandrelPausePress Press :
	     {EVandrelPausePress::Characters, EVandrelPausePress::LogOut, EVandrelPausePress::Quit})
	{
		Preview->PressButton(Press);
		EXPECT_EQ(Words(Preview->StatusRefusalText), "The menu shell is not available in this build.");
	}
	EXPECT_EQ(
	    Log.Count(FString::Printf(TEXT("%s: status (ash): The menu shell is not available in this build."),
	                              *Preview->GetName())),
	    3);
	Preview->HandleResumeClicked();
	EXPECT_FALSE(Preview->IsInViewport());
}
