/*
 * Links a movement component to its pawn and to the scene component it moves. OnRegister finds
 * both, the input calls pass through to the owning pawn, and MoveUpdatedComponent carries out a
 * move.
 */
#include "GameFramework/PawnMovementComponent.h"

#include "Components/PrimitiveComponent.h"
#include "Components/SceneComponent.h"
#include "Engine/HitResult.h"
#include "GameFramework/Actor.h"
#include "GameFramework/Pawn.h"
#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UPawnMovementComponent, Engine) {}

UPawnMovementComponent::UPawnMovementComponent()
{
	PrimaryComponentTick.bCanEverTick = true;
	// Ticks before physics, so a move made in the tick is seen by the same frame's physics step.
	PrimaryComponentTick.TickGroup = TG_PrePhysics;
}

void UPawnMovementComponent::SetUpdatedComponent(USceneComponent* NewUpdatedComponent)
{
	UpdatedComponent = NewUpdatedComponent;
	// The cast gives null for a component that isn't a primitive, so UpdatedPrimitive can be null
	// while UpdatedComponent is set.
	UpdatedPrimitive = Cast<UPrimitiveComponent>(NewUpdatedComponent);
}

void UPawnMovementComponent::OnRegister()
{
	Super::OnRegister();
	PawnOwner = Cast<APawn>(GetOwner());
	// A component set earlier is kept; the root is only the default.
	if (UpdatedComponent == nullptr && GetOwner() != nullptr)
	{
		SetUpdatedComponent(GetOwner()->GetRootComponent());
	}
}

FVector UPawnMovementComponent::GetPendingInputVector() const
{
	return PawnOwner != nullptr ? PawnOwner->GetPendingMovementInputVector() : FVector::ZeroVector;
}

FVector UPawnMovementComponent::ConsumeInputVector()
{
	return PawnOwner != nullptr ? PawnOwner->ConsumeMovementInputVector() : FVector::ZeroVector;
}

void UPawnMovementComponent::AddInputVector(FVector WorldVector, bool bForce)
{
	if (PawnOwner != nullptr)
	{
		PawnOwner->Internal_AddMovementInput(WorldVector, bForce);
	}
}

void UPawnMovementComponent::StopMovementImmediately()
{
	Velocity = FVector::ZeroVector;
	// The moved component holds its own copy of the velocity, so a change must be passed on.
	UpdateComponentVelocity();
}

void UPawnMovementComponent::UpdateComponentVelocity()
{
	if (UpdatedComponent != nullptr)
	{
		UpdatedComponent->ComponentVelocity = Velocity;
	}
}

// Returns whether there was a component to move, not whether it got all the way; a blocked sweep
// shows in OutHit.
bool UPawnMovementComponent::MoveUpdatedComponent(const FVector& Delta, const FQuat& NewRotation, bool bSweep,
                                                  FHitResult* OutHit)
{
	if (UpdatedComponent == nullptr)
	{
		if (OutHit != nullptr)
		{
			*OutHit = FHitResult();
		}
		return false;
	}
	FHitResult Hit;
	UpdatedComponent->SetWorldLocationAndRotation(UpdatedComponent->GetComponentLocation() + Delta,
	                                              NewRotation, bSweep, &Hit);
	if (OutHit != nullptr)
	{
		*OutHit = Hit;
	}
	return true;
}
