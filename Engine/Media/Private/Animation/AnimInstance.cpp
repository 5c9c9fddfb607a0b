/*
 * Ties an animation instance to the skeletal mesh component that is its outer object, and passes
 * the public initialize and update calls straight on to the native hooks, which a subclass can
 * override.
 */
#include "Animation/AnimInstance.h"

#include "Components/SkeletalMeshComponent.h"
#include "UObject/Casts.h"
#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UAnimInstance, Engine) {}

USkeletalMeshComponent* UAnimInstance::GetSkelMeshComponent() const
{
	return Cast<USkeletalMeshComponent>(GetOuter());
}

AActor* UAnimInstance::GetOwningActor() const
{
	const USkeletalMeshComponent* Component = GetSkelMeshComponent();
	return Component != nullptr ? Component->GetOwner() : nullptr;
}

void UAnimInstance::InitializeAnimation()
{
	NativeInitializeAnimation();
}

void UAnimInstance::UpdateAnimation(float DeltaSeconds)
{
	NativeUpdateAnimation(DeltaSeconds);
}
