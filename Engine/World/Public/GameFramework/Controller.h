#pragma once

#include "GameFramework/Actor.h"
#include "Math/Rotator.h"
#include "UObject/WeakObjectPtr.h"

class APawn;
class APlayerState;

// The base of player and AI controllers: the actor that stands for whoever
// drives a pawn, and the instigator of what that pawn does.
//
// Possession (authority only): Possess(Pawn) calls OnPossess, whose base
// un-possesses the pawn's old controller and this controller's old pawn, tells
// the pawn (PossessedBy), takes the pawn's rotation as the control rotation and
// restarts the pawn. UnPossess calls OnUnPossess, whose base tells the pawn
// (UnPossessed) and forgets it. A pawn that is destroyed leaves its controller.
//
// On the authority a controller with a player state logs out of the game mode
// as it is destroyed, and its player state goes with it.
class AController : public AActor
{
	DECLARE_VANDREL_CLASS(AController, AActor)

public:
	AController();

	void Possess(APawn* InPawn);
	void UnPossess();
	APawn* GetPawn() const { return Pawn; }
	template <typename T> T* GetPawn() const { return Cast<T>(Pawn); }
	// Sets the pawn without any of possession's steps (replication uses it).
	virtual void SetPawn(APawn* InPawn);

	// Where the controller looks: pawns that follow the controller's rotation
	// turn to it; cameras look along it.
	FRotator ControlRotation;
	virtual FRotator GetControlRotation() const { return ControlRotation; }
	virtual void SetControlRotation(const FRotator& NewRotation);

	// The player's state, made by InitPlayerState from the game mode's player
	// state class (on the authority), or replicated.
	APlayerState* PlayerState = nullptr;
	template <typename T = APlayerState> T* GetPlayerState() const { return Cast<T>(PlayerState); }
	// Spawns the player state of the game mode's PlayerStateClass, owned by this
	// controller. Nothing without a game mode or a class.
	virtual void InitPlayerState();
	virtual void OnRep_PlayerState() {}
	virtual void OnRep_Pawn() {}

	// Whether this machine drives the controller (true for an AI controller on
	// its authority, for a player controller of a local player).
	virtual bool IsLocalController() const;
	bool IsPlayerController() const { return bIsPlayerController; }
	bool IsLocalPlayerController() const { return IsPlayerController() && IsLocalController(); }

	AController* GetInstigatorController() const override { return const_cast<AController*>(this); }

	// The start the game mode chose for this player (its next pawn spawns there).
	TWeakObjectPtr<AActor> StartSpot;
	// Places the controller (and the control rotation) before a pawn exists.
	virtual void SetInitialLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation);

	// Called by the pawn as it is destroyed; the base un-possesses it.
	virtual void PawnPendingDestroy(APawn* InPawn);

	void PostInitializeComponents() override;
	void Destroyed() override;

protected:
	virtual void OnPossess(APawn* InPawn);
	virtual void OnUnPossess();
	// The authority's clean-up of the player state (it is destroyed).
	virtual void CleanupPlayerState();

	APawn* Pawn = nullptr;
	bool bIsPlayerController = false;
	// Whether InitPlayerState runs as the controller is made (player controllers).
	bool bWantsPlayerState = false;
};
