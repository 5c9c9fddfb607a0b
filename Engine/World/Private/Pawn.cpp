/*
 * Joins a pawn to the controller and player state that drive it, and carries input between them.
 * PossessedBy sets the controller, owner and player state together and UnPossessed undoes them; a
 * replicated player state repeats its part of the link through OnRep_PlayerState. Movement input
 * adds up in ControlInputVector until it is consumed, while turning input goes straight to a local
 * player controller.
 */
#include "GameFramework/Pawn.h"

#include "Components/InputComponent.h"
#include "Engine/World.h"
#include "GameFramework/InputSettings.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "GameFrameworkLog.h"
#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(APawn, Engine)
{
	Class.Replicated(TEXT("PlayerState"), &APawn::PlayerState, COND_None, TEXT("OnRep_PlayerState"))
	    .Replicated(TEXT("Controller"), &APawn::Controller, COND_None, TEXT("OnRep_Controller"))
	    .Function(TEXT("OnRep_PlayerState"), &APawn::OnRep_PlayerState)
	    .Function(TEXT("OnRep_Controller"), &APawn::OnRep_Controller);
}

APawn::APawn()
{
	SetReplicates(true);
	NetPriority = 3.0f;
}

void APawn::SetPlayerState(APlayerState* NewPlayerState)
{
	if (PlayerState != nullptr && PlayerState != NewPlayerState && PlayerState->GetPawn() == this)
	{
		PlayerState->SetPawnPrivate(nullptr);
	}
	PlayerState = NewPlayerState;
	LinkPlayerState();
}

void APawn::OnRep_PlayerState()
{
	LinkPlayerState();
}

// Keeps the player state's pointer to its pawn in step with PlayerState. LinkedPlayerState
// remembers the state linked last, because when replication calls OnRep_PlayerState the
// PlayerState field already holds the new value.
void APawn::LinkPlayerState()
{
	APlayerState* Previous = LinkedPlayerState.Get();
	// A state that has moved on to another pawn keeps that pawn.
	if (Previous != nullptr && Previous != PlayerState && Previous->GetPawn() == this)
	{
		Previous->SetPawnPrivate(nullptr);
	}
	if (PlayerState != nullptr)
	{
		PlayerState->SetPawnPrivate(this);
	}
	LinkedPlayerState = PlayerState;
}

void APawn::PossessedBy(AController* NewController)
{
	Controller = NewController;
	SetOwner(NewController);
	SetPlayerState(NewController != nullptr ? NewController->PlayerState : nullptr);
	// The player who drives it is its autonomous proxy on their machine.
	if (APlayerController* PC = Cast<APlayerController>(NewController))
	{
		// Only a player on another machine needs this; a local or standalone one is driven right
		// here.
		if (GetNetMode() != NM_Standalone && !PC->IsLocalController())
		{
			SetRemoteRoleForBackwardsCompat(ROLE_AutonomousProxy);
		}
	}
}

void APawn::UnPossessed()
{
	SetPlayerState(nullptr);
	SetOwner(nullptr);
	Controller = nullptr;
	if (GetRemoteRole() == ROLE_AutonomousProxy)
	{
		SetRemoteRoleForBackwardsCompat(ROLE_SimulatedProxy);
	}
	// Throws away input not yet used, so the next controller doesn't move the pawn with it.
	ConsumeMovementInputVector();
	DestroyPlayerInputComponent();
}

void APawn::PawnClientRestart()
{
	Restart();
	APlayerController* PC = Cast<APlayerController>(Controller);
	// An existing input component is kept, so a repeated restart doesn't bind the input twice.
	if (PC != nullptr && PC->IsLocalController() && InputComponent == nullptr)
	{
		InputComponent = CreatePlayerInputComponent();
		if (InputComponent != nullptr)
		{
			SetupPlayerInputComponent(InputComponent);
		}
	}
}

UInputComponent* APawn::CreatePlayerInputComponent()
{
	return NewObject<UInputComponent>(this, UInputSettings::GetDefaultInputComponentClass(),
	                                  FName(TEXT("PawnInputComponent0")));
}

void APawn::DestroyPlayerInputComponent()
{
	if (InputComponent != nullptr)
	{
		// With the member null again, the next PawnClientRestart can build a fresh component.
		UInputComponent* Going = InputComponent;
		InputComponent = nullptr;
		Going->MarkAsGarbage();
	}
}

bool APawn::IsLocallyControlled() const
{
	return Controller != nullptr && Controller->IsLocalController();
}

// Asks the player state and not the controller, so a client's copy of another player's pawn can
// answer too.
bool APawn::IsPlayerControlled() const
{
	return PlayerState != nullptr && !PlayerState->IsABot();
}

FRotator APawn::GetControlRotation() const
{
	return Controller != nullptr ? Controller->GetControlRotation() : FRotator::ZeroRotator;
}

// Takes over only the axes whose flag is set: with yaw alone set, pitch and roll stay at the
// actor's current values.
void APawn::FaceRotation(FRotator NewControlRotation, float DeltaTime)
{
	if (!bUseControllerRotationPitch && !bUseControllerRotationYaw && !bUseControllerRotationRoll)
	{
		return;
	}
	const FRotator Current = GetActorRotation();
	FRotator Wanted = Current;
	if (bUseControllerRotationPitch)
	{
		Wanted.Pitch = NewControlRotation.Pitch;
	}
	if (bUseControllerRotationYaw)
	{
		Wanted.Yaw = NewControlRotation.Yaw;
	}
	if (bUseControllerRotationRoll)
	{
		Wanted.Roll = NewControlRotation.Roll;
	}
	SetActorRotation(Wanted);
}

void APawn::AddMovementInput(FVector WorldDirection, float ScaleValue, bool bForce)
{
	if (ScaleValue != 0.0f && !WorldDirection.IsNearlyZero())
	{
		Internal_AddMovementInput(WorldDirection * ScaleValue, bForce);
	}
}

// Inputs are summed, not replaced: (1, 0, 0) and then (0, 0.5, 0) leave (1, 0.5, 0) pending.
void APawn::Internal_AddMovementInput(FVector WorldDirection, bool bForce)
{
	ControlInputVector += WorldDirection;
}

// Empties the pending input as it returns it. A second call before new input returns zero and
// overwrites LastControlInputVector with it.
FVector APawn::ConsumeMovementInputVector()
{
	LastControlInputVector = ControlInputVector;
	ControlInputVector = FVector::ZeroVector;
	return LastControlInputVector;
}

void APawn::AddControllerYawInput(float Val)
{
	if (Val == 0.0f)
	{
		return;
	}
	if (APlayerController* PC = Cast<APlayerController>(Controller); PC != nullptr && PC->IsLocalController())
	{
		PC->AddYawInput(Val);
	}
}

void APawn::AddControllerPitchInput(float Val)
{
	if (Val == 0.0f)
	{
		return;
	}
	if (APlayerController* PC = Cast<APlayerController>(Controller); PC != nullptr && PC->IsLocalController())
	{
		PC->AddPitchInput(Val);
	}
}

void APawn::AddControllerRollInput(float Val)
{
	if (Val == 0.0f)
	{
		return;
	}
	if (APlayerController* PC = Cast<APlayerController>(Controller); PC != nullptr && PC->IsLocalController())
	{
		PC->AddRollInput(Val);
	}
}

void APawn::Destroyed()
{
	if (Controller != nullptr)
	{
		Controller->PawnPendingDestroy(this);
	}
	// A client's copy has no controller to unpossess it (another player's
	// pawn leaving view, or destroyed on the zone), and its player state stays.
	if (PlayerState != nullptr && PlayerState->GetPawn() == this)
	{
		PlayerState->SetPawnPrivate(nullptr);
	}
	Super::Destroyed();
}
