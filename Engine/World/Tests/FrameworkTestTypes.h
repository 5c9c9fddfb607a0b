#pragma once

#include "Components/CapsuleComponent.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/GameSession.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/HUD.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerStart.h"
#include "GameFramework/PlayerState.h"
#include "InputAction.h"
#include "VandrelTestDriver.h"

#include <string>
#include <vector>

// Classes and a world set-up for the gameplay framework's tests. Every class
// writes what happens to it into FrameworkEvents().

std::vector<std::string>& FrameworkEvents();

// A 34 × 88 capsule that records its possession and binds one action.
class ATestFrameworkPawn : public APawn
{
	DECLARE_VANDREL_CLASS(ATestFrameworkPawn, APawn)

public:
	ATestFrameworkPawn();
	UCapsuleComponent* Capsule = nullptr;
	// Bound on Started by SetupPlayerInputComponent when set.
	static UInputAction* BoundAction;
	int32 SetupCalls = 0;
	int32 ActionPresses = 0;
	int32 LevelSet = 0;

	void PossessedBy(AController* NewController) override;
	void UnPossessed() override;
	void SetupPlayerInputComponent(UInputComponent* PlayerInputComponent) override;
	void HandleAction();
	void PawnLevel(int32 Level) { LevelSet = Level; }
};

class ATestHUD : public AHUD
{
	DECLARE_VANDREL_CLASS(ATestHUD, AHUD)
};

// Records possession and carries exec functions for the console tests.
class ATestPlayerController : public APlayerController
{
	DECLARE_VANDREL_CLASS(ATestPlayerController, APlayerController)

public:
	int32 Level = 0;
	float Speed = 0.0f;
	FString Greeting;
	int32 ActionPresses = 0;
	std::vector<std::string> Order;

	void SetLevel(int32 InLevel) { Level = InLevel; }
	void SetSpeed(float InSpeed) { Speed = InSpeed; }
	void Greet(const FString& Text) { Greeting = Text; }
	// Not an exec function: the console must not reach it.
	void Hidden(int32 Value) { Level = -Value; }
	void HandleAction();
	void SetupInputComponent() override;
	void AcknowledgePossession(APawn* P) override;

protected:
	void OnPossess(APawn* InPawn) override;
	void OnUnPossess() override;
};

// A game mode with the test classes, recording logins and logouts. Refusals:
// RefuseInitNewPlayer makes InitNewPlayer answer that text; with
// bAsyncPreLogin the pre-login answers AsyncDelay seconds later, from a timer
// of the game mode.
class ATestGameMode : public AGameModeBase
{
	DECLARE_VANDREL_CLASS(ATestGameMode, AGameModeBase)

public:
	ATestGameMode();
	FString RefuseInitNewPlayer;
	bool bAsyncPreLogin = false;
	float AsyncDelay = 0.5f;
	FString AsyncAnswer;
	// Picks the start tagged this way when set.
	FName PreferredStartTag;
	TArray<FString> LoggedOut;

	FString InitNewPlayer(APlayerController* NewPlayerController, const FUniqueNetIdRepl& UniqueId,
	                      const FString& Options, const FString& Portal) override;
	void PreLoginAsync(const FString& Options, const FString& Address, const FUniqueNetIdRepl& UniqueId,
	                   const FOnPreLoginCompleteDelegate& OnComplete) override;
	void Logout(AController* Exiting) override;
	AActor* ChoosePlayerStart_Implementation(AController* Player) override;
};

// A local player whose joins carry extra options.
class UTestLocalPlayer : public ULocalPlayer
{
	DECLARE_VANDREL_CLASS(UTestLocalPlayer, ULocalPlayer)

public:
	static FString Options;
	FString GetGameLoginOptions() const override { return Options; }
};

// A world with a game instance, a game mode of class GameModeClass (InitGame
// run with Options) and, on request, a local player.
struct FFrameworkWorld
{
	explicit FFrameworkWorld(ENetMode NetMode = NM_Standalone, const FString& Options = FString(),
	                         UClass* GameModeClass = ATestGameMode::StaticClass());
	~FFrameworkWorld();

	ATestGameMode* GetTestGameMode() const { return Cast<ATestGameMode>(GameMode); }
	APlayerStart* PlaceStart(const FVector& Location, double Yaw, FName Tag = NAME_None);
	ULocalPlayer* AddLocalPlayer();
	// AddLocalPlayer, then the standalone login with URL; fails the test when refused.
	APlayerController* LogInLocalPlayer(const FString& URL = FString());

	FVandrelTestDriver Driver;
	UWorld* World = nullptr;
	UGameInstance* GameInstance = nullptr;
	AGameModeBase* GameMode = nullptr;
};
