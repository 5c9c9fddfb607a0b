#pragma once

#include "Components/ActorComponent.h"
#include "Math/Quat.h"
#include "Math/Vector.h"

class APawn;
class UPrimitiveComponent;
class USceneComponent;
struct FHitResult;

// Moves a pawn's updated component (its root, unless told otherwise) and keeps
// the pawn's velocity. The pawn's movement input is summed on the pawn
// (APawn::AddMovementInput); a movement component takes it once per move.
//
// Game thread only.
class UPawnMovementComponent : public UActorComponent
{
	DECLARE_VANDREL_CLASS(UPawnMovementComponent, UActorComponent)

public:
	UPawnMovementComponent();

	// The component that moves; the owner's root when registration finds none set.
	USceneComponent* UpdatedComponent = nullptr;
	// The updated component when it has a collision shape, else null.
	UPrimitiveComponent* UpdatedPrimitive = nullptr;
	virtual void SetUpdatedComponent(USceneComponent* NewUpdatedComponent);

	// World units per second.
	FVector Velocity = FVector::ZeroVector;

	APawn* GetPawnOwner() const { return PawnOwner; }

	// The speed input may reach in the current mode.
	virtual float GetMaxSpeed() const { return 0.0f; }
	virtual bool IsFalling() const { return false; }
	virtual bool IsMovingOnGround() const { return false; }
	virtual bool IsFlying() const { return false; }
	virtual bool IsSwimming() const { return false; }
	virtual bool IsCrouching() const { return false; }

	// The owner's pending movement input; taking it clears it on the pawn.
	FVector GetPendingInputVector() const;
	FVector ConsumeInputVector();
	// Adds to the owner's movement input.
	virtual void AddInputVector(FVector WorldVector, bool bForce = false);

	// Zero velocity; the component stays where it is.
	virtual void StopMovementImmediately();
	// Tells the updated component how fast it moves (what AActor::GetVelocity reports).
	void UpdateComponentVelocity();

	// Moves the updated component by Delta and turns it to NewRotation. With
	// bSweep the move stops short of the first blocking shape; OutHit says what
	// stopped it (bBlockingHit false when nothing did). False without an updated
	// component.
	bool MoveUpdatedComponent(const FVector& Delta, const FQuat& NewRotation, bool bSweep,
	                          FHitResult* OutHit = nullptr);

	void OnRegister() override;

protected:
	APawn* PawnOwner = nullptr;
};
