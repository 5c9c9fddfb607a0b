/*
 * Sets up a world's game and brings players into it. PreInitializeComponents claims the world's
 * game mode slot and makes the game state, while InitGame spawns the session that Login depends
 * on. Login then spawns a controller and gives it a start spot, and PostLogin registers its player
 * state, sets its HUD and restarts it. A restart finds a start, spawns a pawn if the controller
 * has none, and possesses it.
 */
#include "GameFramework/GameModeBase.h"

#include "Engine/Player.h"
#include "Engine/World.h"
#include "GameFramework/GameSession.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/HUD.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerStart.h"
#include "GameFramework/PlayerState.h"
#include "GameFrameworkLog.h"
#include "Misc/URLOptions.h"
#include "UObject/ClassBuilder.h"

#include <cmath>

IMPLEMENT_VANDREL_CLASS(AGameModeBase, Engine)
{
	Class.ConfigFile(TEXT("Game"))
	    .Config(TEXT("GameSessionClass"), &AGameModeBase::GameSessionClass)
	    .Config(TEXT("GameStateClass"), &AGameModeBase::GameStateClass)
	    .Config(TEXT("PlayerControllerClass"), &AGameModeBase::PlayerControllerClass)
	    .Config(TEXT("PlayerStateClass"), &AGameModeBase::PlayerStateClass)
	    .Config(TEXT("HUDClass"), &AGameModeBase::HUDClass)
	    .Config(TEXT("DefaultPawnClass"), &AGameModeBase::DefaultPawnClass)
	    .Config(TEXT("DefaultPlayerName"), &AGameModeBase::DefaultPlayerName);
}

AGameModeBase::AGameModeBase()
{
	// Engine base classes stand in until the config keys registered above name others.
	GameSessionClass = AGameSession::StaticClass();
	GameStateClass = AGameStateBase::StaticClass();
	PlayerControllerClass = APlayerController::StaticClass();
	PlayerStateClass = APlayerState::StaticClass();
	HUDClass = AHUD::StaticClass();
	DefaultPawnClass = APawn::StaticClass();
}

void AGameModeBase::PreInitializeComponents()
{
	Super::PreInitializeComponents();
	UWorld* World = GetWorld();
	if (World == nullptr)
	{
		return;
	}
	if (World->GetNetMode() == NM_Client)
	{
		UE_LOG(LogGameMode, Error,
		       TEXT("%s: a game mode was spawned in a client world; it is not the world's game mode"),
		       *GetName());
		// Leaves before the slot is claimed, so the stray mode makes no game state in the client
		// world.
		return;
	}
	// The first mode keeps the slot. A later one leaves it alone, and InitGameState then returns
	// because the world's mode is not this one.
	if (World->GetAuthGameMode() == nullptr)
	{
		World->SetAuthGameMode(this);
	}
	InitGameState();
}

void AGameModeBase::InitGameState()
{
	UWorld* World = GetWorld();
	if (World == nullptr || World->GetAuthGameMode() != this)
	{
		return;
	}
	// An existing game state is reused, so a repeated call registers it again without spawning a
	// second.
	if (GameState == nullptr && GameStateClass.Get() != nullptr)
	{
		FActorSpawnParameters Params;
		Params.Instigator = GetInstigator();
		GameState = World->SpawnActor<AGameStateBase>(GameStateClass.Get(), Params);
		if (GameState == nullptr)
		{
			UE_LOG(LogGameMode, Error, TEXT("%s: the game state of class %s could not be spawned"),
			       *GetName(), *GetNameSafe(GameStateClass.Get()));
			return;
		}
	}
	if (GameState != nullptr)
	{
		// The world and the game state are linked before the player states are gathered below.
		World->SetGameState(GameState);
		GameState->AuthorityGameMode = this;
		GameState->GameModeClass = GetClass();
		// Player states made before the game state still belong to the game.
		for (AActor* Actor : World->GetActors())
		{
			if (APlayerState* Each = Cast<APlayerState>(Actor);
			    Each != nullptr && !Each->IsActorBeingDestroyed())
			{
				GameState->AddPlayerState(Each);
			}
		}
	}
}

void AGameModeBase::InitGame(const FString& MapName, const FString& Options, FString& ErrorMessage)
{
	OptionsString = Options;
	UWorld* World = GetWorld();
	if (World == nullptr)
	{
		ErrorMessage = TEXT("the game mode has no world");
		return;
	}
	if (GameSession == nullptr)
	{
		// A config entry that resolves to no class falls back to the base session, since Login
		// refuses everyone without a session.
		UClass* SessionClass =
		    GameSessionClass.Get() != nullptr ? GameSessionClass.Get() : AGameSession::StaticClass();
		FActorSpawnParameters Params;
		Params.Instigator = GetInstigator();
		Params.Owner = this;
		GameSession = World->SpawnActor<AGameSession>(SessionClass, Params);
	}
	if (GameSession != nullptr)
	{
		// Also runs for a session that existed before this call, so new options reach it.
		GameSession->InitOptions(Options);
	}
	else
	{
		UE_LOG(LogGameMode, Error, TEXT("%s: the game session could not be spawned"), *GetName());
	}
}

void AGameModeBase::PreLogin(const FString& Options, const FString& Address, const FUniqueNetIdRepl& UniqueId,
                             FString& ErrorMessage)
{
	// An empty message means approval. With no session nothing is refused at this step, but Login
	// does need one.
	ErrorMessage = GameSession != nullptr ? GameSession->ApproveLogin(Options) : FString();
}

void AGameModeBase::PreLoginAsync(const FString& Options, const FString& Address,
                                  const FUniqueNetIdRepl& UniqueId,
                                  const FOnPreLoginCompleteDelegate& OnComplete)
{
	FString ErrorMessage;
	PreLogin(Options, Address, UniqueId, ErrorMessage);
	// The base version answers before it returns, so callers must be ready for the delegate to
	// fire inside the call.
	OnComplete.ExecuteIfBound(ErrorMessage);
}

APlayerController* AGameModeBase::Login(UPlayer* NewPlayer, ENetRole InRemoteRole, const FString& Portal,
                                        const FString& Options, const FUniqueNetIdRepl& UniqueId,
                                        FString& ErrorMessage)
{
	if (GameSession == nullptr)
	{
		ErrorMessage = TEXT("Failed to spawn player controller, GameSession is null");
		return nullptr;
	}
	// The session is asked again here, as Login does not rely on PreLogin having run. Any text
	// already in ErrorMessage is overwritten.
	ErrorMessage = GameSession->ApproveLogin(Options);
	if (!ErrorMessage.IsEmpty())
	{
		return nullptr;
	}
	APlayerController* NewPlayerController = SpawnPlayerController(InRemoteRole, Options);
	if (NewPlayerController == nullptr)
	{
		UE_LOG(LogGameMode, Warning, TEXT("Login: Couldn't spawn player controller of class %s"),
		       *GetNameSafe(PlayerControllerClass.Get()));
		ErrorMessage = TEXT("Failed to spawn player controller");
		return nullptr;
	}
	ErrorMessage = InitNewPlayer(NewPlayerController, UniqueId, Options, Portal);
	if (!ErrorMessage.IsEmpty())
	{
		// The controller is already in the world by now, so a refusal has to destroy it.
		NewPlayerController->Destroy();
		return nullptr;
	}
	return NewPlayerController;
}

APlayerController* AGameModeBase::SpawnPlayerController(ENetRole InRemoteRole, const FString& Options)
{
	UWorld* World = GetWorld();
	if (World == nullptr || PlayerControllerClass.Get() == nullptr)
	{
		return nullptr;
	}
	FActorSpawnParameters Params;
	Params.Instigator = GetInstigator();
	// Controllers are spawned without a chosen place, so something standing there must not block
	// the spawn.
	Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	APlayerController* NewPC = World->SpawnActor<APlayerController>(PlayerControllerClass.Get(), Params);
	if (NewPC != nullptr)
	{
		NewPC->SetRemoteRoleForBackwardsCompat(InRemoteRole);
	}
	return NewPC;
}

FString AGameModeBase::InitNewPlayer(APlayerController* NewPlayerController, const FUniqueNetIdRepl& UniqueId,
                                     const FString& Options, const FString& Portal)
{
	if (NewPlayerController == nullptr)
	{
		return TEXT("no player controller");
	}
	FString ErrorMessage;
	// Runs before the name is settled, and leaves the start on the controller for the later
	// restart to find.
	if (!UpdatePlayerStartSpot(NewPlayerController, Portal, ErrorMessage))
	{
		UE_LOG(LogGameMode, Warning, TEXT("InitNewPlayer: %s"), *ErrorMessage);
		// No start is no reason to refuse: the player starts at the origin.
		ErrorMessage.Reset();
	}
	if (NewPlayerController->PlayerState != nullptr)
	{
		NewPlayerController->PlayerState->SetUniqueId(UniqueId);
	}
	FString InName = FURLOptions::ParseOption(Options, TEXT("Name"));
	if (InName.IsEmpty())
	{
		const int32 Id =
		    NewPlayerController->PlayerState != nullptr ? NewPlayerController->PlayerState->GetPlayerId() : 0;
		// With a DefaultPlayerName of "Guest" and a player id of 7, the name becomes "Guest7".
		InName = FString::Printf(TEXT("%s%d"), *DefaultPlayerName, Id);
	}
	ChangeName(NewPlayerController, InName, false);
	return ErrorMessage;
}

bool AGameModeBase::UpdatePlayerStartSpot(AController* Player, const FString& Portal,
                                          FString& OutErrorMessage)
{
	AActor* StartSpot = FindPlayerStart(Player, Portal);
	if (StartSpot == nullptr)
	{
		OutErrorMessage = TEXT("Could not find a starting spot");
		return false;
	}
	// Only the yaw is taken, so a tilted start does not tilt the player: pitch 20, yaw 90, roll 5
	// becomes 0, 90, 0.
	const FRotator StartRotation(0.0, StartSpot->GetActorRotation().Yaw, 0.0);
	Player->SetInitialLocationAndRotation(StartSpot->GetActorLocation(), StartRotation);
	// Remembered so that FindPlayerStart can return the same spot when the player is restarted.
	Player->StartSpot = StartSpot;
	return true;
}

void AGameModeBase::PostLogin(APlayerController* NewPlayer)
{
	if (NewPlayer == nullptr)
	{
		return;
	}
	// Comes before the restart, so the game state knows the player by the time its pawn appears.
	if (GameState != nullptr && NewPlayer->PlayerState != nullptr)
	{
		GameState->AddPlayerState(NewPlayer->PlayerState);
	}
	GenericPlayerInitialization(NewPlayer);
	HandleStartingNewPlayer(NewPlayer);
}

void AGameModeBase::GenericPlayerInitialization(AController* C)
{
	// Controllers that are not player controllers fail the cast and get no HUD.
	if (APlayerController* PC = Cast<APlayerController>(C))
	{
		InitializeHUDForPlayer(PC);
	}
}

void AGameModeBase::InitializeHUDForPlayer(APlayerController* NewPlayer)
{
	if (NewPlayer != nullptr)
	{
		NewPlayer->ClientSetHUD(HUDClass);
	}
}

void AGameModeBase::HandleStartingNewPlayer(APlayerController* NewPlayer)
{
	// An override of PlayerCanRestart can hold a player back here; the login stands, but no pawn
	// is spawned.
	if (PlayerCanRestart(NewPlayer))
	{
		RestartPlayer(NewPlayer);
	}
}

bool AGameModeBase::PlayerCanRestart(APlayerController* Player) const
{
	return Player != nullptr && !Player->IsActorBeingDestroyed();
}

void AGameModeBase::Logout(AController* Exiting)
{
	if (APlayerController* PC = Cast<APlayerController>(Exiting))
	{
		UE_LOG(LogGameMode, Verbose, TEXT("%s: %s logged out"), *GetName(), *PC->GetName());
	}
}

AActor* AGameModeBase::ChoosePlayerStart(AController* Player)
{
	return ChoosePlayerStart_Implementation(Player);
}

namespace
{
// Whether a pawn stands where another would start: the two upright cylinders overlap.
bool IsStartOccupied(const UWorld& World, const AActor& Start, float Radius, float HalfHeight)
{
	const FVector Spot = Start.GetActorLocation();
	for (AActor* Actor : World.GetActors())
	{
		APawn* Pawn = Cast<APawn>(Actor);
		// A pawn on its way out no longer blocks a start.
		if (Pawn == nullptr || Pawn->IsActorBeingDestroyed())
		{
			continue;
		}
		float OtherRadius = 0.0f;
		float OtherHalfHeight = 0.0f;
		Pawn->GetSimpleCollisionCylinder(OtherRadius, OtherHalfHeight);
		const FVector Delta = Pawn->GetActorLocation() - Spot;
		const double Flat = std::sqrt(Delta.X * Delta.X + Delta.Y * Delta.Y);
		// Both tests must hold. With two pawns of radius 40 and half height 90, a flat distance of
		// 70 is under 80 and a height difference of 100 is under 180, so the start is occupied. At
		// a flat distance of exactly 80 the cylinders only touch, and the start counts as free.
		if (Flat < Radius + OtherRadius && std::abs(Delta.Z) < HalfHeight + OtherHalfHeight)
		{
			return true;
		}
	}
	return false;
}
} // namespace

// Returns the first free start in the world's actor order. If all are taken it gives the first
// occupied one, and null only when the world has no usable start or there is no world.
AActor* AGameModeBase::ChoosePlayerStart_Implementation(AController* Player)
{
	UWorld* World = GetWorld();
	if (World == nullptr)
	{
		return nullptr;
	}
	// Stays zero without a default pawn class. A start then counts as occupied only when its own
	// point lies inside another pawn's cylinder.
	float Radius = 0.0f;
	float HalfHeight = 0.0f;
	if (UClass* PawnClass = GetDefaultPawnClassForController(Player))
	{
		// The size is read from the class default object, so no pawn has to be spawned to measure
		// it.
		if (const APawn* DefaultPawn = Cast<APawn>(PawnClass->GetDefaultObject(true)))
		{
			DefaultPawn->GetSimpleCollisionCylinder(Radius, HalfHeight);
		}
	}
	APlayerStart* FirstOccupied = nullptr;
	for (AActor* Actor : World->GetActors())
	{
		APlayerStart* Start = Cast<APlayerStart>(Actor);
		if (Start == nullptr || Start->IsActorBeingDestroyed())
		{
			continue;
		}
		if (!IsStartOccupied(*World, *Start, Radius, HalfHeight))
		{
			return Start;
		}
		if (FirstOccupied == nullptr)
		{
			FirstOccupied = Start;
		}
	}
	return FirstOccupied;
}

// Tries three sources in order: a start whose tag matches the incoming name, the spot the
// controller already keeps, and then ChoosePlayerStart. Only the last looks at whether the spot is
// occupied. A name that matches no tag is not an error; the search simply moves on.
AActor* AGameModeBase::FindPlayerStart(AController* Player, const FString& IncomingName)
{
	UWorld* World = GetWorld();
	if (World == nullptr)
	{
		return nullptr;
	}
	if (!IncomingName.IsEmpty())
	{
		const FName IncomingTag(IncomingName);
		for (AActor* Actor : World->GetActors())
		{
			APlayerStart* Start = Cast<APlayerStart>(Actor);
			if (Start != nullptr && !Start->IsActorBeingDestroyed() && Start->PlayerStartTag == IncomingTag)
			{
				return Start;
			}
		}
	}
	if (Player != nullptr)
	{
		// The kept spot may have been destroyed since it was stored, so it is tested before use.
		if (AActor* Kept = Player->StartSpot.Get(); Kept != nullptr && !Kept->IsActorBeingDestroyed())
		{
			return Kept;
		}
	}
	return ChoosePlayerStart(Player);
}

void AGameModeBase::RestartPlayer(AController* NewPlayer)
{
	if (NewPlayer == nullptr || NewPlayer->IsActorBeingDestroyed())
	{
		return;
	}
	AActor* StartSpot = FindPlayerStart(NewPlayer);
	// A null start is passed on as it is, since the callee has its own fallback for it.
	RestartPlayerAtPlayerStart(NewPlayer, StartSpot);
}

void AGameModeBase::RestartPlayerAtPlayerStart(AController* NewPlayer, AActor* StartSpot)
{
	if (NewPlayer == nullptr || NewPlayer->IsActorBeingDestroyed())
	{
		return;
	}
	if (StartSpot == nullptr)
	{
		UE_LOG(LogGameMode, Verbose,
		       TEXT("RestartPlayer: no player start for %s; the world's origin is used"),
		       *NewPlayer->GetName());
		// With no start the player is still restarted, at the identity transform: location zero
		// and no rotation.
		RestartPlayerAtTransform(NewPlayer, FTransform::Identity);
		return;
	}
	const FRotator SpawnRotation(0.0, StartSpot->GetActorRotation().Yaw, 0.0);
	// A pawn the controller already has is kept; a new one is spawned only when there is none and
	// a class is known.
	if (NewPlayer->GetPawn() == nullptr && GetDefaultPawnClassForController(NewPlayer) != nullptr)
	{
		if (APawn* NewPawn = SpawnDefaultPawnFor(NewPlayer, StartSpot))
		{
			// Must come before FinishRestartPlayer, which takes the pawn to possess from the
			// controller rather than as an argument.
			NewPlayer->SetPawn(NewPawn);
		}
	}
	// Still null when there is no pawn class or the spawn failed; the restart then ends without
	// possession.
	if (NewPlayer->GetPawn() != nullptr)
	{
		FinishRestartPlayer(NewPlayer, SpawnRotation);
	}
}

void AGameModeBase::RestartPlayerAtTransform(AController* NewPlayer, const FTransform& SpawnTransform)
{
	if (NewPlayer == nullptr || NewPlayer->IsActorBeingDestroyed())
	{
		return;
	}
	if (NewPlayer->GetPawn() == nullptr && GetDefaultPawnClassForController(NewPlayer) != nullptr)
	{
		if (APawn* NewPawn = SpawnDefaultPawnAtTransform(NewPlayer, SpawnTransform))
		{
			NewPlayer->SetPawn(NewPawn);
		}
	}
	// The same rule as for a start spot: without a pawn there is nothing to finish.
	if (NewPlayer->GetPawn() != nullptr)
	{
		const FRotator Rotation = SpawnTransform.Rotator();
		FinishRestartPlayer(NewPlayer, FRotator(0.0, Rotation.Yaw, 0.0));
	}
}

// StartSpot must not be null, as it is read without a test; RestartPlayerAtPlayerStart deals with
// that case before calling.
APawn* AGameModeBase::SpawnDefaultPawnFor(AController* NewPlayer, AActor* StartSpot)
{
	const FRotator StartRotation(0.0, StartSpot->GetActorRotation().Yaw, 0.0);
	const FTransform Transform(StartRotation, StartSpot->GetActorLocation());
	return SpawnDefaultPawnAtTransform(NewPlayer, Transform);
}

APawn* AGameModeBase::SpawnDefaultPawnAtTransform(AController* NewPlayer, const FTransform& SpawnTransform)
{
	UWorld* World = GetWorld();
	// Asked per controller, so an override can give different players different pawns.
	UClass* PawnClass = GetDefaultPawnClassForController(NewPlayer);
	if (World == nullptr || PawnClass == nullptr)
	{
		return nullptr;
	}
	FActorSpawnParameters Params;
	Params.Instigator = GetInstigator();
	// Unlike the controller spawn, this leaves collision handling at its default. Callers must
	// cope with a null pawn.
	APawn* NewPawn = World->SpawnActor<APawn>(PawnClass, SpawnTransform, Params);
	if (NewPawn == nullptr)
	{
		UE_LOG(LogGameMode, Warning,
		       TEXT("SpawnDefaultPawnAtTransform: Couldn't spawn Pawn of type %s at %s"),
		       *GetNameSafe(PawnClass), *SpawnTransform.GetLocation().ToString());
	}
	return NewPawn;
}

// The controller must already hold the pawn it is to possess, which is why both restart paths call
// SetPawn first.
void AGameModeBase::FinishRestartPlayer(AController* NewPlayer, const FRotator& StartRotation)
{
	NewPlayer->Possess(NewPlayer->GetPawn());
	// A controller left without a pawn after Possess is the sign that possession failed.
	if (NewPlayer->GetPawn() == nullptr)
	{
		UE_LOG(LogGameMode, Warning, TEXT("RestartPlayer: %s could not possess its pawn"),
		       *NewPlayer->GetName());
		return;
	}
	// Set after Possess, so the start's yaw is the last one applied in this restart.
	NewPlayer->SetControlRotation(StartRotation);
}

void AGameModeBase::ChangeName(AController* Controller, const FString& NewName, bool bNameChange)
{
	// An empty name is ignored and the current one stays.
	if (Controller != nullptr && Controller->PlayerState != nullptr && !NewName.IsEmpty())
	{
		Controller->PlayerState->SetPlayerName(NewName);
	}
}

int32 AGameModeBase::GetNumPlayers() const
{
	int32 Count = 0;
	if (UWorld* World = GetWorld())
	{
		for (auto It = World->GetPlayerControllerIterator(); It; ++It)
		{
			APlayerController* PC = It->Get();
			// Controllers without a player state, or already being destroyed, are not counted as
			// players.
			if (PC != nullptr && !PC->IsActorBeingDestroyed() && PC->PlayerState != nullptr)
			{
				++Count;
			}
		}
	}
	return Count;
}

void AGameModeBase::Destroyed()
{
	// The slot is cleared only by the mode that holds it; destroying a second mode must not leave
	// the world without its real one.
	if (UWorld* World = GetWorld(); World != nullptr && World->GetAuthGameMode() == this)
	{
		World->SetAuthGameMode(nullptr);
	}
	Super::Destroyed();
}
