// The menu shell over map loads, the console command that toggles it, and a
// build without the main menu's Blueprint.

#include "VandrelMenuShell.h"
#include "Blueprint/UserWidget.h"
#include "Components/TextBlock.h"
#include "Engine/LocalPlayer.h"
#include "HAL/IConsoleManager.h"
#include "Misc/App.h"
#include "UObject/CoreUObjectDelegates.h"
#include "VandrelLoginWidget.h"
#include "VandrelMainMenuWidget.h"
#include "VandrelUITestGame.h"
#include "Widgets/SViewport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{
// Logged on each menu map load that ends with the shell showing, even when it was already up, so
// the tests read its running count as the number of such loads.
const FString Showing = TEXT("menu shell: showing, because nothing on the command line named a zone");

// The shell is a subsystem of the game instance rather than of a world, which is why one shell can
// follow the player across the worlds these tests make.
UVandrelMenuShell* ShellOf(const FVandrelUITestGame& Game)
{
	return Game.GameInstance->GetSubsystem<UVandrelMenuShell>();
}

// Drops what the console writes back to its caller; what a command logs is read through
// FVandrelUILog instead.
class FIgnoredOutput : public FOutputDevice
{
public:
	void Serialize(const TCHAR*, ELogVerbosity::Type, const FName&) override {}
};

// Runs a line the way the console does, with World as the command's context. World may be null,
// which is itself one of the cases tested.
void RunCommand(const TCHAR* Line, UWorld* World)
{
	FIgnoredOutput Ignored;
	IConsoleManager::Get().ProcessUserConsoleInput(Line, Ignored, World);
}
} // namespace

TEST(VandrelMenuShell, ShowsOverTheMenuMapAndKeepsOneWidgetAcrossAVisitToAZone)
{
	// Made before the game so that it catches lines logged while the game starts, such as the
	// "ready" line counted below.
	FVandrelUILog Log;
	FVandrelUITestGame Game;
	UVandrelMenuShell* Shell = ShellOf(Game);
	ASSERT_NE(Shell, nullptr);
	ASSERT_NE(Shell->GetShellWidgetClass(), nullptr) << Log.Dump();
	EXPECT_EQ(Log.Count(TEXT("menu shell: ready, will show ") + Shell->GetShellWidgetClass()->GetPathName()),
	          1);

	// Two widgets of the game's own, below and above the menu's z-order.
	UUserWidget* Below = CreateWidget<UUserWidget>(Game.PC, UUserWidget::StaticClass());
	UUserWidget* Above = CreateWidget<UUserWidget>(Game.PC, UUserWidget::StaticClass());
	Below->AddToViewport(-1);
	Above->AddToViewport(1);

	// Broadcasting the delegate stands in for a finished map load: no map is opened, and the world
	// passed is what the shell judges.
	FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(Game.World);
	EXPECT_EQ(Log.Count(Showing), 1) << Log.Dump();
	ASSERT_TRUE(Shell->IsShellVisible());
	UVandrelMainMenuWidget* Menu = Cast<UVandrelMainMenuWidget>(Shell->GetShell());
	ASSERT_NE(Menu, nullptr);
	EXPECT_EQ(Log.Capture.CountVerbosity(FName(TEXT("LogUMG")), ELogVerbosity::Warning), 0)
	    << "the menu's Blueprint has mistakes";
	// The menu was added last, after Below and Above, yet it must sit between them. Its place
	// therefore comes from its z-order and not from the order of adding.
	const TArray<TSharedRef<SWidget>> Contents = Game.Viewport->GetGameViewportWidget()->GetContents();
	ASSERT_EQ(Contents.Num(), 3);
	EXPECT_EQ(&Contents[0].Get(), &Below->TakeWidget().Get());
	EXPECT_EQ(&Contents[1].Get(), &Menu->TakeWidget().Get());
	EXPECT_EQ(&Contents[2].Get(), &Above->TakeWidget().Get());

	// A second load of the menu map leaves it where it is.
	FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(Game.World);
	EXPECT_EQ(Log.Count(Showing), 2);
	EXPECT_EQ(Shell->GetShell(), Menu);

	// Gives the menu some state that a newly made widget would not have. Reading it back after the
	// zone shows that the session survived along with the pointer.
	Menu->NotifySignedIn(TEXT("acct-7"), 2);
	// A world in client net mode is what the shell takes for a connection to a zone server.
	UWorld* Zone = Game.MakeWorld(NM_Client);
	FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(Zone);
	EXPECT_EQ(Log.Count(TEXT("menu shell: taken down, because this client is connected to a zone server")), 1)
	    << Log.Dump();
	EXPECT_FALSE(Shell->IsShellVisible());
	EXPECT_FALSE(Menu->IsInViewport());
	// The shell is already down on this second load, so the reason is logged as "not shown" rather
	// than "taken down", and the earlier line keeps its count of 1.
	FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(Zone);
	EXPECT_EQ(Log.Count(TEXT("menu shell: not shown, because this client is connected to a zone server")), 1);

	FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(Game.World);
	EXPECT_EQ(Log.Count(Showing), 3);
	EXPECT_EQ(Shell->GetShell(), Menu) << "the menu was made anew";
	EXPECT_TRUE(Menu->IsInViewport());
	EXPECT_EQ(Menu->GetAccountId().ToUtf8(), "acct-7");
	EXPECT_EQ(Menu->GetCharacterCount(), 2);

	// Back from a zone the menu map is a world of its own, where the player
	// has a new controller: the menu belongs to that one, which makes its
	// screens (the one it was made with went with its map).
	UWorld* Again = Game.MakeWorld(NM_Standalone);
	APlayerController* Back = Again->SpawnActor<APlayerController>();
	ASSERT_NE(Back, nullptr);
	ULocalPlayer* Player = Game.PC->GetLocalPlayer();
	// Hands the same local player to the new world's controller. This must happen before the map
	// load is broadcast, since the menu is expected to take its owner from there.
	Back->SetPlayer(Player);
	// The shell is still up from the last menu map, so the zone comes first to take it down. The
	// load after it is then a real return to the menu and not a repeat over a shell already
	// showing.
	FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(Zone);
	FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(Again);
	EXPECT_EQ(Log.Count(Showing), 4) << Log.Dump();
	EXPECT_EQ(Shell->GetShell(), Menu) << "the menu was made anew";
	EXPECT_EQ(Menu->GetOwningPlayer(), Back) << "the menu still belongs to the controller of the map it left";
	EXPECT_EQ(Menu->GetCharacterCount(), 2);
	// The game's own controller takes the player back, for the game's end.
	Back->Destroy();
	Game.PC->SetPlayer(Player);
}

// LOG OUT from a zone forgets the session there, with the shell down, and the
// sign-in card it had is let go: back on the menu map the card is made anew,
// and must belong to that map's controller, or it cannot be made at all.
TEST(VandrelMenuShell, LogOutFromAZoneComesBackToASignInCardOfTheNewMapsController)
{
	FVandrelUILog Log;
	FVandrelUITestGame Game;
	UVandrelMenuShell* Shell = ShellOf(Game);
	ASSERT_NE(Shell, nullptr);
	FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(Game.World);
	UVandrelMainMenuWidget* Menu = Cast<UVandrelMainMenuWidget>(Shell->GetShell());
	ASSERT_NE(Menu, nullptr) << Log.Dump();
	// Kept so that the card shown after the return can be told apart from this one.
	UVandrelLoginWidget* First = Cast<UVandrelLoginWidget>(Menu->GetScreenWidget());
	ASSERT_NE(First, nullptr) << Log.Dump();
	EXPECT_EQ(First->GetOwningPlayer(), Game.PC);

	Menu->NotifySignedIn(TEXT("acct-9"), 1);
	UWorld* Zone = Game.MakeWorld(NM_Client);
	FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(Zone);
	ASSERT_FALSE(Shell->IsShellVisible());
	// Called between the two map loads, while no menu is in the viewport, so the replacement card
	// has to come from the return to the menu map.
	Menu->ForgetSession();

	UWorld* Again = Game.MakeWorld(NM_Standalone);
	APlayerController* Back = Again->SpawnActor<APlayerController>();
	ASSERT_NE(Back, nullptr);
	ULocalPlayer* Player = Game.PC->GetLocalPlayer();
	Back->SetPlayer(Player);
	FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(Again);
	EXPECT_EQ(Shell->GetShell(), Menu);
	EXPECT_TRUE(Menu->IsInViewport());
	EXPECT_TRUE(Menu->GetAccountId().IsEmpty());
	EXPECT_EQ(Menu->GetCurrentScreen(), EVandrelMenuScreen::Login) << Log.Dump();
	UVandrelLoginWidget* Card = Cast<UVandrelLoginWidget>(Menu->GetScreenWidget());
	ASSERT_NE(Card, nullptr) << Log.Dump();
	EXPECT_NE(Card, First) << "the card of the session logged out of is shown again";
	EXPECT_EQ(Card->GetOwningPlayer(), Back) << "the card belongs to the controller of the map it left";
	// The menu would log this line if it tried to build the card without a controller to own it.
	EXPECT_EQ(
	    Log.Count(TEXT("main menu: no owning player controller, so LoginWidgetClass cannot be constructed")),
	    0);
	Back->Destroy();
	Game.PC->SetPlayer(Player);
}

TEST(VandrelMenuShell, NeverShowsWhereNoPlayerLooksOrTheWorldIsNotItsOwn)
{
	FVandrelUILog Log;
	FVandrelUITestGame Game;
	UVandrelMenuShell* Shell = ShellOf(Game);
	ASSERT_NE(Shell, nullptr);

	UWorld* Dedicated = Game.MakeWorld(NM_DedicatedServer);
	UWorld* Foreign = Game.MakeWorld(NM_Standalone);
	// A second game instance, so that Foreign differs from a world the shell would accept only in
	// whom it belongs to.
	UGameInstance* Other = NewObject<UGameInstance>();
	Foreign->SetGameInstance(Other);

	struct FCase
	{
		UWorld* World;
		bool bUnattended;
		const TCHAR* Reason;
	};
	// Game.World is a world the shell does show over, so in the last case the unattended flag
	// alone keeps it away. Each reason belongs to one case, hence a count of 1 for each.
	for (const FCase& Case :
	     {FCase{nullptr, false, TEXT("the map failed to load and the engine reported no world")},
	      FCase{Foreign, false, TEXT("this world belongs to another game instance")},
	      FCase{Dedicated, false, TEXT("this world is a dedicated server")},
	      FCase{Game.World, true, TEXT("this process was started with -unattended")}})
	{
		const bool bWasUnattended = FApp::IsUnattended();
		// The flag belongs to the whole process, so it is set only around the broadcast and put
		// back before the expectations run; otherwise later tests would find no shell showing.
		FApp::SetUnattended(Case.bUnattended);
		FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(Case.World);
		FApp::SetUnattended(bWasUnattended);
		EXPECT_EQ(Log.Count(FString(TEXT("menu shell: not shown, because ")) + Case.Reason), 1) << Log.Dump();
		EXPECT_FALSE(Shell->IsShellVisible()) << FString(Case.Reason).ToUtf8();
	}
	// Asked after all four refusals: a refusal must come before the widget is made, not hide one
	// that was made.
	EXPECT_EQ(Shell->GetShell(), nullptr) << "a widget was made where none is shown";
	EXPECT_EQ(Log.Count(Showing), 0);
	Other->ConditionalBeginDestroy();
}

TEST(VandrelMenuShell, MenuCommandTogglesTheSameWidgetAndIgnoresItsArguments)
{
	FVandrelUILog Log;
	FVandrelUITestGame Game;
	UVandrelMenuShell* Shell = ShellOf(Game);
	ASSERT_NE(Shell, nullptr);
	// If the command were not registered, the first check below would pass without testing
	// anything.
	ASSERT_NE(IConsoleManager::Get().FindConsoleObject(TEXT("Vandrel.Menu")), nullptr);

	// The whole log is compared, so a line of any kind from the command without a world fails the
	// test.
	const std::string Before = Log.Dump();
	RunCommand(TEXT("Vandrel.Menu"), nullptr);
	EXPECT_EQ(Shell->GetShell(), nullptr) << "a command without a world did something";
	EXPECT_EQ(Log.Dump(), Before) << "a command without a world logged";

	RunCommand(TEXT("Vandrel.Menu"), Game.World);
	ASSERT_TRUE(Shell->IsShellVisible());
	// The runs with a world go show, hide, show, and the pointer must stay the same throughout.
	// The hiding one carries extra words, which must neither stop the toggle nor change it.
	UUserWidget* Menu = Shell->GetShell();
	RunCommand(TEXT("Vandrel.Menu now please"), Game.World);
	EXPECT_FALSE(Shell->IsShellVisible());
	EXPECT_EQ(Shell->GetShell(), Menu);
	RunCommand(TEXT("Vandrel.Menu"), Game.World);
	EXPECT_TRUE(Shell->IsShellVisible());
	EXPECT_EQ(Shell->GetShell(), Menu);

	// A world without a game instance has no shell to ask.
	UWorld* Orphan = Game.MakeWorld(NM_Standalone);
	Orphan->SetGameInstance(nullptr);
	RunCommand(TEXT("Vandrel.Menu"), Orphan);
	EXPECT_EQ(
	    Log.Errors(TEXT("Vandrel.Menu: this world has no game instance, so there is no menu shell to ask")),
	    1);
	// The failed command must leave the game's own shell as it was, which is showing.
	EXPECT_TRUE(Shell->IsShellVisible());
}

// The class is looked up once per process, so this runs in a process of its own.
TEST(VandrelMenuShellDeathTest, WithoutTheBlueprintLoadAndShowEachSayItOnce)
{
	// The "threadsafe" style starts the test program afresh for the child instead of only forking,
	// so a class lookup made by an earlier test in this process is not carried over.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// The child reports through its exit code, so each check adds 0 or 1 to Failures and only a
	// sum of 0 exits with 0. The "no widget class" line must be absent after start, then appear
	// once after two ShowShell calls and a map load. The inner braces end the game and the log
	// before the folder is removed, because std::exit does not destroy local objects. The process
	// id in the folder's name keeps parallel runs apart.
	EXPECT_EXIT(
	    {
		    const std::filesystem::path Empty =
		        std::filesystem::temp_directory_path() / ("vandrel-ui-nocontent-" + std::to_string(getpid()));
		    std::filesystem::create_directories(Empty / "UI");
		    int Failures = 0;
		    {
			    FVandrelUILog Log;
			    FVandrelUITestGame Game(FIntPoint(1280, 720), NM_Standalone, FString(Empty.string().c_str()));
			    UVandrelMenuShell* Shell = ShellOf(Game);
			    Failures += Shell == nullptr || Shell->GetShellWidgetClass() != nullptr;
			    Failures +=
			        Log.Errors(TEXT("menu shell: /Game/UI/WBP_VandrelMainMenu did not load, so no menu can "
			                        "be shown. The Blueprint is made by "
			                        "game/Scripts/make-widget-blueprints.bat.")) != 1;
			    const FString NoClass = TEXT("menu shell: no widget class, so there is nothing to show. "
			                                 "/Game/UI/WBP_VandrelMainMenu did "
			                                 "not load; run game/Scripts/make-widget-blueprints.bat, and "
			                                 "check the cook carried /Game/UI "
			                                 "if this is a packaged build.");
			    Failures += Log.Errors(NoClass) != 0;
			    Failures += Shell != nullptr && Shell->ShowShell();
			    Failures += Shell != nullptr && Shell->ShowShell();
			    FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(Game.World);
			    Failures += Log.Errors(NoClass) != 1;
		    }
		    std::filesystem::remove_all(Empty);
		    std::exit(Failures == 0 ? 0 : 1);
	    },
	    testing::ExitedWithCode(0), "");
}
