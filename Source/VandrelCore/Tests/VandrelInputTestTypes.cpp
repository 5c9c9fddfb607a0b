/*
 * Gives input tests a private saved configuration, a log of key events and a small running game
 * with one local player. The configuration is redirected for the lifetime of its scope object and
 * put back afterwards. Key presses enter through the controller and are acted on as the driver
 * steps frames, and the log hears the resulting broadcasts through the controller's static
 * delegates.
 */
#include "VandrelInputTestTypes.h"

#include "Components/BoxComponent.h"
#include "Misc/ConfigCacheIni.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

FScopedSavedConfig::FScopedSavedConfig()
{
	const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
	// Test name and process id together keep tests running in parallel processes out of each
	// other's directory. The name comes from the running test, so the object must be created
	// inside one.
	const std::filesystem::path Dir =
	    std::filesystem::temp_directory_path() /
	    (std::string("vandrel-input-config-") + Info->name() + "-" + std::to_string(::getpid()));
	// Process ids are reused, so a directory left by an earlier run is emptied first.
	std::filesystem::remove_all(Dir);
	std::filesystem::create_directories(Dir);
	SavedDir = FString(Dir.string().c_str());
	Reload();
}

FScopedSavedConfig::~FScopedSavedConfig()
{
	std::filesystem::remove_all(std::filesystem::path(SavedDir.ToUtf8()));
	// Later tests see the project's own configuration again.
	FConfigCacheIni::InitializeConfigSystem();
}

// Rebuilds the configuration from the project's defaults and SavedDir without touching the files,
// so a test can call it to read back what was saved.
void FScopedSavedConfig::Reload()
{
	FConfigCacheIni::InitializeConfigSystem(FString(VANDREL_PROJECT_DIR) + TEXT("/Config"), SavedDir);
}

// The delegates are static, so the log hears every controller; From holds the sender at the same
// index as its entry in Events.
FKeyEventLog::FKeyEventLog()
{
	Panel = AVandrelPlayerController::OnPanelKeyPressed.AddLambda(
	    [this](AVandrelPlayerController* Controller, EVandrelPanel Which)
	    {
		    Events.push_back("panel " + LexToString(Which).ToUtf8());
		    From.push_back(Controller);
	    });
	Chat = AVandrelPlayerController::OnChatKeyPressed.AddLambda(
	    [this](AVandrelPlayerController* Controller)
	    {
		    Events.push_back("chat");
		    From.push_back(Controller);
	    });
	Crafting = AVandrelPlayerController::OnCraftingPanelRequested.AddLambda(
	    [this](AVandrelPlayerController* Controller)
	    {
		    Events.push_back("crafting");
		    From.push_back(Controller);
	    });
	Ability = AVandrelPlayerController::OnAbilityKeyPressed.AddLambda(
	    [this](AVandrelPlayerController* Controller, int32 SlotNo)
	    {
		    Events.push_back("ability " + std::to_string(SlotNo));
		    From.push_back(Controller);
	    });
}

// The handlers captured this, so a broadcast after destruction would write into a dead log if they
// stayed bound.
FKeyEventLog::~FKeyEventLog()
{
	AVandrelPlayerController::OnPanelKeyPressed.Remove(Panel);
	AVandrelPlayerController::OnChatKeyPressed.Remove(Chat);
	AVandrelPlayerController::OnCraftingPanelRequested.Remove(Crafting);
	AVandrelPlayerController::OnAbilityKeyPressed.Remove(Ability);
}

FVandrelLocalGame::FVandrelLocalGame(ENetMode NetMode, bool bWithPawn, UClass* PawnClass)
{
	World = Driver.CreateWorld(NetMode);
	GameInstance = NewObject<UGameInstance>();
	GameInstance->SetWorld(World);
	GameInstance->Init();
	if (NetMode != NM_Client)
	{
		GameMode = World->SpawnActor<AGameModeBase>(AVandrelTestZoneMode::StaticClass());
		FString Error;
		GameMode->InitGame(TEXT("TestZone"), FString(), Error);
		EXPECT_TRUE(Error.IsEmpty());
	}
	FString Error;
	Player = GameInstance->CreateLocalPlayer(-1, Error, false);
	EXPECT_NE(Player, nullptr);
	// The local player was created with false for spawning a controller, so one is spawned and
	// attached by hand.
	Controller = Cast<AVandrelPlayerController>(
	    World->SpawnActor(AVandrelPlayerController::StaticClass(), nullptr, nullptr));
	Controller->SetPlayer(Player);
	Listener = NewObject<UVandrelTestAnswerListener>();
	Listener->Listen(Controller);
	if (bWithPawn)
	{
		// Ground whose top is at height 0, for pawns that walk and fall.
		SpawnBlockingBox(World, FVector(0.0, 0.0, -50.0), FVector(10000.0, 10000.0, 50.0));
		const FVector Where(0.0, 0.0, 90.0);
		Pawn = Cast<APawn>(World->SpawnActor(
		    PawnClass != nullptr ? PawnClass : AVandrelTestPawn::StaticClass(), &Where, nullptr));
		// On a client the pawn exists but is left unpossessed, as possession belongs to the
		// authority.
		if (NetMode != NM_Client)
		{
			Controller->Possess(Pawn);
		}
	}
	// The mapping contexts apply at the first input frame.
	Driver.StepFrames(1);
}

FVandrelLocalGame::~FVandrelLocalGame()
{
	Listener->ConditionalBeginDestroy();
	GameInstance->Shutdown();
	GameInstance->ConditionalBeginDestroy();
}

void FVandrelLocalGame::Press(FKey Key)
{
	Controller->InputKey(
	    FInputKeyParams(Key, IE_Pressed, FVector(1.0, 0.0, 0.0), false, Player->GetPrimaryInputDevice()));
}

void FVandrelLocalGame::Release(FKey Key)
{
	Controller->InputKey(
	    FInputKeyParams(Key, IE_Released, FVector::ZeroVector, false, Player->GetPrimaryInputDevice()));
}

// The frame after each half lets the press be processed before the release arrives.
void FVandrelLocalGame::Tap(FKey Key)
{
	Press(Key);
	Driver.StepFrames(1);
	Release(Key);
	Driver.StepFrames(1);
}

FString ControllerLine(const AVandrelPlayerController* Controller, const FString& Text,
                       const TCHAR* Verbosity)
{
	// The name and Text are joined without a separator, so Text must bring its own.
	return VandrelLine(Verbosity, Controller->GetName() + Text);
}

AActor* SpawnBlockingBox(UWorld* World, const FVector& Where, const FVector& HalfSize)
{
	AActor* Box = World->SpawnActor<AActor>(Where, FRotator::ZeroRotator);
	UBoxComponent* Shape = NewObject<UBoxComponent>(Box, FName(TEXT("Box")));
	Shape->SetBoxExtent(HalfSize);
	Shape->SetCollisionProfileName(FName(TEXT("BlockAll")));
	Box->SetRootComponent(Shape);
	Shape->RegisterComponent();
	// The actor had no root component to hold a location when it was spawned, so the position is
	// set again once the box is the root.
	Shape->SetWorldLocation(Where);
	return Box;
}
