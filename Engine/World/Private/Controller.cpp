/*
 * Ties a controller to the pawn it drives and, on the authority, to its player state. Possess and
 * UnPossess are the entry points; OnPossess and OnUnPossess do the work and keep the links on both
 * sides in step. The player state is spawned once the components are initialized and destroyed
 * with the controller, after the game mode has been told of the logout.
 */
#include "GameFramework/Controller.h"

#include "Components/SceneComponent.h"
#include "Engine/World.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerState.h"
#include "GameFrameworkLog.h"
#include "UObject/ClassBuilder.h"

DEFINE_LOG_CATEGORY(LogGameMode);
DEFINE_LOG_CATEGORY(LogPlayerController);
DEFINE_LOG_CATEGORY(LogGameFramework);

IMPLEMENT_VANDREL_CLASS(AController, Engine)
{
	Class.Replicated(TEXT("PlayerState"), &AController::PlayerState, COND_None, TEXT("OnRep_PlayerState"))
	    .Replicated(TEXT("Pawn"), &AController::Pawn, COND_None, TEXT("OnRep_Pawn"))
	    .Function(TEXT("OnRep_PlayerState"), &AController::OnRep_PlayerState)
	    .Function(TEXT("OnRep_Pawn"), &AController::OnRep_Pawn);
}

AController::AController()
{
	PrimaryActorTick.bCanEverTick = true;
	// Where the controller stands: its pawn's start, the camera's fallback.
	SetRootComponent(CreateDefaultSubobject<USceneComponent>(FName(TEXT("TransformComponent0"))));
}

void AController::Possess(APawn* InPawn)
{
	if (!HasAuthority())
	{
		UE_LOG(LogPlayerController, Warning,
		       TEXT("%s: possession of %s asked where the controller has no authority"), *GetName(),
		       *GetNameSafe(InPawn));
		return;
	}
	OnPossess(InPawn);
}

void AController::UnPossess()
{
	OnUnPossess();
}

void AController::OnPossess(APawn* InPawn)
{
	// A null or dying pawn leaves the current possession as it is, since this test comes before
	// anything is released.
	if (InPawn == nullptr || InPawn->IsActorBeingDestroyed())
	{
		return;
	}
	// The pawn is released by its former controller first, so that two controllers do not hold it
	// at once.
	if (InPawn->Controller != nullptr && InPawn->Controller != this)
	{
		InPawn->Controller->UnPossess();
	}
	if (Pawn != nullptr && Pawn != InPawn)
	{
		UnPossess();
	}
	// Possessing the pawn already held skips both releases above but still runs these steps, so it
	// is restarted and the control rotation is set to the pawn's again.
	InPawn->PossessedBy(this);
	SetPawn(InPawn);
	SetControlRotation(InPawn->GetActorRotation());
	InPawn->Restart();
}

void AController::OnUnPossess()
{
	if (Pawn != nullptr)
	{
		// The link is cleared before the pawn is told, so code run from UnPossessed already finds
		// this controller without a pawn.
		APawn* Old = Pawn;
		SetPawn(nullptr);
		Old->UnPossessed();
	}
}

void AController::SetPawn(APawn* InPawn)
{
	Pawn = InPawn;
}

void AController::SetControlRotation(const FRotator& NewRotation)
{
	ControlRotation = NewRotation;
}

void AController::InitPlayerState()
{
	UWorld* World = GetWorld();
	AGameModeBase* GameMode = World != nullptr ? World->GetAuthGameMode() : nullptr;
	if (GameMode == nullptr || GameMode->PlayerStateClass.Get() == nullptr)
	{
		return;
	}
	FActorSpawnParameters Params;
	Params.Owner = this;
	Params.Instigator = GetInstigator();
	PlayerState = World->SpawnActor<APlayerState>(GameMode->PlayerStateClass.Get(), Params);
	if (PlayerState == nullptr)
	{
		UE_LOG(LogGameMode, Error, TEXT("%s: the player state of class %s could not be spawned"), *GetName(),
		       *GetNameSafe(GameMode->PlayerStateClass.Get()));
	}
}

bool AController::IsLocalController() const
{
	const ENetMode NetMode = GetNetMode();
	if (NetMode == NM_Standalone)
	{
		return true;
	}
	if (NetMode == NM_Client && GetLocalRole() == ROLE_AutonomousProxy)
	{
		return true;
	}
	// With authority here, the controller is local unless its remote side is an autonomous proxy,
	// which means that a client's machine drives it.
	return GetRemoteRole() != ROLE_AutonomousProxy && GetLocalRole() == ROLE_Authority;
}

void AController::PawnPendingDestroy(APawn* InPawn)
{
	if (InPawn != nullptr && InPawn == Pawn)
	{
		UnPossess();
	}
}

void AController::Destroyed()
{
	if (HasAuthority() && PlayerState != nullptr)
	{
		if (UWorld* World = GetWorld())
		{
			if (AGameModeBase* GameMode = World->GetAuthGameMode())
			{
				// Logout runs while PlayerState is still set, so the game mode can still read it.
				GameMode->Logout(this);
			}
		}
		CleanupPlayerState();
	}
	Super::Destroyed();
}

void AController::CleanupPlayerState()
{
	if (PlayerState != nullptr)
	{
		// The member is cleared before Destroy, so nothing run by the destruction finds the dying
		// state through this controller.
		APlayerState* Going = PlayerState;
		PlayerState = nullptr;
		Going->Destroy();
	}
}

void AController::SetInitialLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation)
{
	SetActorLocationAndRotation(NewLocation, NewRotation);
	SetControlRotation(NewRotation);
}

void AController::PostInitializeComponents()
{
	Super::PostInitializeComponents();
	// Player states are made on the authority; clients receive them.
	if (bWantsPlayerState && !IsActorBeingDestroyed() && GetNetMode() != NM_Client && HasAuthority())
	{
		InitPlayerState();
	}
}
