/*
 * Implements the actors that describe a game around its pawns: player and game state, session, HUD
 * and placed points. A player state and the game state may appear in either order, so both sides
 * register: a player state adds itself to a game state already there, and a new game state gathers
 * the player states already in the world. Both undo their links in Destroyed before the base class
 * runs. The session decides from its limits whether a login is let in.
 */
#include "Components/SceneComponent.h"
#include "Engine/TargetPoint.h"
#include "Engine/World.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/GameSession.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/HUD.h"
#include "GameFramework/Info.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerStart.h"
#include "GameFramework/PlayerState.h"
#include "GameFrameworkLog.h"
#include "Misc/URLOptions.h"
#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(AInfo, Engine) {}

// Player state.

IMPLEMENT_VANDREL_CLASS(APlayerState, Engine)
{
	Class
	    .Replicated(TEXT("PlayerNamePrivate"), &APlayerState::PlayerNamePrivate, COND_None,
	                TEXT("OnRep_PlayerName"))
	    .Replicated(TEXT("PlayerId"), &APlayerState::PlayerId)
	    .Replicated(TEXT("bIsABot"), &APlayerState::bIsABot)
	    .Replicated(TEXT("UniqueId"), &APlayerState::UniqueId)
	    .Function(TEXT("OnRep_PlayerName"), &APlayerState::OnRep_PlayerName);
}

APlayerState::APlayerState()
{
	SetReplicates(true);
	// At one update a second a new name could wait that long, which is why SetPlayerName forces an
	// update.
	SetNetUpdateFrequency(1.0f);
	// Every player's name and id is for everyone, wherever they stand.
	bAlwaysRelevant = true;
}

void APlayerState::SetPlayerName(const FString& S)
{
	PlayerNamePrivate = S;
	// Called by hand because replication runs the notify only where the value is received, not
	// where it is set.
	OnRep_PlayerName();
	ForceNetUpdate();
}

APawn* APlayerState::GetPawn() const
{
	return PawnPrivate.Get();
}

void APlayerState::SetPawnPrivate(APawn* InPawn)
{
	PawnPrivate = InPawn;
}

AController* APlayerState::GetOwningController() const
{
	return Cast<AController>(GetOwner());
}

APlayerController* APlayerState::GetPlayerController() const
{
	return Cast<APlayerController>(GetOwner());
}

void APlayerState::PostInitializeComponents()
{
	Super::PostInitializeComponents();
	UWorld* World = GetWorld();
	if (World == nullptr)
	{
		return;
	}
	if (HasAuthority())
	{
		// Ids are handed out on the authority alone; clients get PlayerId by replication.
		if (AGameModeBase* GameMode = World->GetAuthGameMode())
		{
			PlayerId = GameMode->AllocatePlayerId();
		}
	}
	// When there is no game state yet, nothing is lost: it looks for existing player states in its
	// own PostInitializeComponents.
	if (AGameStateBase* GameState = World->GetGameState())
	{
		GameState->AddPlayerState(this);
	}
}

void APlayerState::Destroyed()
{
	if (UWorld* World = GetWorld())
	{
		if (AGameStateBase* GameState = World->GetGameState())
		{
			GameState->RemovePlayerState(this);
		}
	}
	// The pawn may have been given another player state by now, and that link must stay.
	if (APawn* Pawn = GetPawn(); Pawn != nullptr && Pawn->GetPlayerState() == this)
	{
		Pawn->SetPlayerState(nullptr);
	}
	Super::Destroyed();
}

// Game state.

IMPLEMENT_VANDREL_CLASS(AGameStateBase, Engine)
{
	// Registered so that a state gone without its Destroyed (a world torn
	// down) leaves a null in its place, never a pointer to freed memory.
	Class.Property(TEXT("PlayerArray"), &AGameStateBase::PlayerArray, CPF_Transient)
	    .Replicated(TEXT("GameModeClass"), &AGameStateBase::GameModeClass, COND_None,
	                TEXT("OnRep_GameModeClass"))
	    .Replicated(TEXT("bReplicatedHasBegunPlay"), &AGameStateBase::bReplicatedHasBegunPlay, COND_None,
	                TEXT("OnRep_ReplicatedHasBegunPlay"))
	    .Function(TEXT("OnRep_GameModeClass"), &AGameStateBase::OnRep_GameModeClass)
	    .Function(TEXT("OnRep_ReplicatedHasBegunPlay"), &AGameStateBase::OnRep_ReplicatedHasBegunPlay);
}

AGameStateBase::AGameStateBase()
{
	SetReplicates(true);
	bAlwaysRelevant = true;
}

void AGameStateBase::AddPlayerState(APlayerState* PlayerState)
{
	// The sweep over the world's actors can still meet a state that is being destroyed, which must
	// not get back into the list.
	if (PlayerState != nullptr && !PlayerState->IsActorBeingDestroyed())
	{
		PlayerArray.AddUnique(PlayerState);
	}
}

void AGameStateBase::RemovePlayerState(APlayerState* PlayerState)
{
	PlayerArray.Remove(PlayerState);
}

const AGameModeBase* AGameStateBase::GetDefaultGameMode() const
{
	return GameModeClass.GetDefaultObject();
}

bool AGameStateBase::HasBegunPlay() const
{
	if (bReplicatedHasBegunPlay)
	{
		return true;
	}
	UWorld* World = GetWorld();
	// The flag is set in this actor's own BeginPlay, so the authority also asks the world. A
	// client has only the replicated flag to go by.
	return World != nullptr && HasAuthority() && World->HasBegunPlay();
}

double AGameStateBase::GetServerWorldTimeSeconds() const
{
	UWorld* World = GetWorld();
	return World != nullptr ? World->GetTimeSeconds() : 0.0;
}

void AGameStateBase::PostInitializeComponents()
{
	Super::PostInitializeComponents();
	UWorld* World = GetWorld();
	if (World == nullptr)
	{
		return;
	}
	if (World->GetGameState() == nullptr)
	{
		World->SetGameState(this);
	}
	// A client may receive player states before the game state.
	for (AActor* Actor : World->GetActors())
	{
		if (APlayerState* Each = Cast<APlayerState>(Actor))
		{
			// A state that has already added itself is kept once, since AddPlayerState adds
			// uniquely.
			AddPlayerState(Each);
		}
	}
}

void AGameStateBase::BeginPlay()
{
	Super::BeginPlay();
	if (HasAuthority())
	{
		bReplicatedHasBegunPlay = true;
	}
}

void AGameStateBase::Destroyed()
{
	// Only the registered game state empties the world's slot; another one being destroyed leaves
	// it alone.
	if (UWorld* World = GetWorld(); World != nullptr && World->GetGameState() == this)
	{
		World->SetGameState(nullptr);
	}
	Super::Destroyed();
}

// Game session.

IMPLEMENT_VANDREL_CLASS(AGameSession, Engine)
{
	Class.ConfigFile(TEXT("Game"))
	    .Config(TEXT("MaxPlayers"), &AGameSession::MaxPlayers)
	    .Config(TEXT("MaxSpectators"), &AGameSession::MaxSpectators);
}

void AGameSession::InitOptions(const FString& Options)
{
	// The present value is passed as the default, so a missing option leaves the limit unchanged.
	MaxPlayers = FURLOptions::GetIntOption(Options, TEXT("MaxPlayers"), MaxPlayers);
	MaxSpectators = FURLOptions::GetIntOption(Options, TEXT("MaxSpectators"), MaxSpectators);
}

FString AGameSession::ApproveLogin(const FString& Options)
{
	if (AtCapacity(false))
	{
		return TEXT("Server full.");
	}
	// An empty string means that the login is approved; any text is the reason for refusing it.
	return FString();
}

bool AGameSession::AtCapacity(bool bSpectator) const
{
	if (GetNetMode() == NM_Standalone)
	{
		return false;
	}
	UWorld* World = GetWorld();
	AGameModeBase* GameMode = World != nullptr ? World->GetAuthGameMode() : nullptr;
	if (GameMode == nullptr)
	{
		return false;
	}
	// A limit of zero or less means no limit. With MaxPlayers at 16, a login at 15 players passes
	// and one at 16 is refused.
	return MaxPlayers > 0 && GameMode->GetNumPlayers() >= MaxPlayers;
}

// HUD.

IMPLEMENT_VANDREL_CLASS(AHUD, Engine) {}

AHUD::AHUD()
{
	PrimaryActorTick.bCanEverTick = true;
	PrimaryActorTick.bTickEvenWhenPaused = true;
}

APawn* AHUD::GetOwningPawn() const
{
	return PlayerOwner != nullptr ? PlayerOwner->GetPawn() : nullptr;
}

void AHUD::PostInitializeComponents()
{
	Super::PostInitializeComponents();
	// Null when the owner is not a player controller, in which case GetOwningPawn returns null
	// too.
	PlayerOwner = Cast<APlayerController>(GetOwner());
}

// Places.

IMPLEMENT_VANDREL_CLASS(APlayerStart, Engine)
{
	Class.Property(TEXT("PlayerStartTag"), &APlayerStart::PlayerStartTag, CPF_None);
}

APlayerStart::APlayerStart()
{
	SetRootComponent(CreateDefaultSubobject<USceneComponent>(FName(TEXT("Root"))));
}

IMPLEMENT_VANDREL_CLASS(ATargetPoint, Engine) {}

ATargetPoint::ATargetPoint()
{
	SetRootComponent(CreateDefaultSubobject<USceneComponent>(FName(TEXT("Root"))));
}
