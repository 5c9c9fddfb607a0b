#pragma once

#include "GameFramework/Actor.h"
#include "Math/Rotator.h"
#include "Math/Vector.h"
#include "UObject/WeakObjectPtr.h"

class AController;
class APlayerController;
class APlayerState;
class UInputComponent;

// An actor that a controller can possess and drive.
//
// Possession: PossessedBy(Controller) on the authority sets the controller, the
// owner and the player state; UnPossessed clears them. The player state names
// this pawn back (APlayerState::GetPawn) while it is this pawn's: on the
// authority through SetPlayerState, on a client through OnRep_PlayerState, and
// a destroyed pawn is named by no state. Restart runs after a
// possession on the authority; PawnClientRestart on the machine that drives the
// pawn (the local player's, a standalone game included), where the pawn makes
// its input component and SetupPlayerInputComponent binds it.
//
// Movement input: AddMovementInput adds to the pending input vector, which the
// movement code reads (GetPendingMovementInputVector) and takes once per frame
// (ConsumeMovementInputVector). Yaw, pitch and roll inputs go to a local player
// controller's rotation input.
class APawn : public AActor
{
	DECLARE_VANDREL_CLASS(APawn, AActor)

public:
	APawn();

	AController* Controller = nullptr;
	AController* GetController() const { return Controller; }
	template <typename T> T* GetController() const { return Cast<T>(Controller); }
	APlayerState* GetPlayerState() const { return PlayerState; }
	template <typename T> T* GetPlayerState() const { return Cast<T>(PlayerState); }
	void SetPlayerState(APlayerState* NewPlayerState);
	AController* GetInstigatorController() const override { return Controller; }

	virtual void PossessedBy(AController* NewController);
	virtual void UnPossessed();
	// After a possession on the authority (the base does nothing).
	virtual void Restart() {}
	// On the driving machine after a possession: Restart, then the input
	// component is made (once) and SetupPlayerInputComponent binds it.
	virtual void PawnClientRestart();
	// Binds the pawn's handlers on the component its controller's input stack holds.
	virtual void SetupPlayerInputComponent(UInputComponent* PlayerInputComponent) {}
	// A component of the configured default input component class, outer this pawn.
	virtual UInputComponent* CreatePlayerInputComponent();
	virtual void DestroyPlayerInputComponent();
	UInputComponent* InputComponent = nullptr;

	// Whether a controller on this machine drives it.
	bool IsLocallyControlled() const;
	bool IsPlayerControlled() const;
	bool IsControlled() const { return Controller != nullptr; }
	// The replicated player state arrived changed: it names this pawn, and the
	// one it replaced no longer does. An override calls this first.
	virtual void OnRep_PlayerState();
	virtual void OnRep_Controller() {}

	// The controller's control rotation; no rotation without a controller.
	virtual FRotator GetControlRotation() const;
	// Turns the pawn to the controller's rotation on the axes it follows.
	virtual void FaceRotation(FRotator NewControlRotation, float DeltaTime = 0.0f);
	bool bUseControllerRotationPitch = false;
	bool bUseControllerRotationYaw = true;
	bool bUseControllerRotationRoll = false;

	// Where the pawn looks from: its location raised by BaseEyeHeight, along
	// its view rotation (the controller's rotation, else its own).
	float BaseEyeHeight = 64.0f;
	virtual FRotator GetViewRotation() const;
	virtual FVector GetPawnViewLocation() const;
	virtual void GetActorEyesViewPoint(FVector& OutLocation, FRotator& OutRotation) const;

	// Movement input in world space, scaled; summed until consumed. Zero
	// directions and scales add nothing.
	virtual void AddMovementInput(FVector WorldDirection, float ScaleValue = 1.0f, bool bForce = false);
	FVector GetPendingMovementInputVector() const { return ControlInputVector; }
	// What the last consume returned.
	FVector GetLastMovementInputVector() const { return LastControlInputVector; }
	// Returns the pending vector and clears it.
	virtual FVector ConsumeMovementInputVector();
	void Internal_AddMovementInput(FVector WorldDirection, bool bForce = false);
	// Rotation input for a local player controller (degrees, scaled by its input scales).
	virtual void AddControllerYawInput(float Val);
	virtual void AddControllerPitchInput(float Val);
	virtual void AddControllerRollInput(float Val);

	void Destroyed() override;

protected:
	APlayerState* PlayerState = nullptr;
	FVector ControlInputVector = FVector::ZeroVector;
	FVector LastControlInputVector = FVector::ZeroVector;

private:
	// PlayerState names this pawn back; the state named before, if it still
	// names this pawn, forgets it.
	void LinkPlayerState();
	// The state LinkPlayerState last named this pawn to: a replicated change
	// overwrites PlayerState before its notify runs.
	TWeakObjectPtr<APlayerState> LinkedPlayerState;
};
