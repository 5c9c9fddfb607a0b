/*
 * Places the end of an arm that trails behind its component and shortens it when a trace hits
 * something. GetSocketTransform answers for SocketName through GetArmEndTransform, which takes its
 * direction from GetTargetRotation. The end is worked out afresh on each call.
 */
#include "GameFramework/SpringArmComponent.h"

#include "CollisionQueryParams.h"
#include "Engine/HitResult.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "UObject/ClassBuilder.h"

#include <algorithm>

IMPLEMENT_VANDREL_CLASS(USpringArmComponent, Engine) {}

const FName USpringArmComponent::SocketName(TEXT("SpringEndpoint"));

USpringArmComponent::USpringArmComponent() = default;

FRotator USpringArmComponent::GetTargetRotation() const
{
	if (bUsePawnControlRotation)
	{
		if (const APawn* Pawn = Cast<APawn>(GetOwner()); Pawn != nullptr && Pawn->GetController() != nullptr)
		{
			return Pawn->GetControlRotation();
		}
	}
	return GetComponentRotation();
}

FTransform USpringArmComponent::GetArmEndTransform() const
{
	const FRotator Rotation = GetTargetRotation();
	const FVector Origin = GetComponentLocation() + TargetOffset;
	FVector End = Origin - Rotation.Vector() * TargetArmLength + Rotation.RotateVector(SocketOffset);
	const UWorld* World = GetWorld();
	// An arm of almost no length has no direction to trace along or to shorten.
	if (bDoCollisionTest && World != nullptr && !(End - Origin).IsNearlyZero())
	{
		FCollisionQueryParams Params(FName(TEXT("SpringArm")), false, GetOwner());
		FHitResult Hit;
		if (World->LineTraceSingleByChannel(Hit, Origin, End, ProbeChannel, Params))
		{
			const FVector Arm = End - Origin;
			const double Length = Arm.Size();
			// Hit.Time is the fraction of the arm before the hit: length 300, time 0.5 and
			// ProbeSize 12 keep 138. A hit closer than ProbeSize keeps 0, not a negative length
			// beyond the origin.
			const double Kept = std::max(0.0, Length * Hit.Time - ProbeSize);
			End = Origin + Arm.GetSafeNormal() * Kept;
		}
	}
	return FTransform(Rotation, End);
}

FTransform USpringArmComponent::GetSocketTransform(FName InSocketName) const
{
	if (InSocketName == SocketName)
	{
		return GetArmEndTransform();
	}
	return Super::GetSocketTransform(InSocketName);
}
