#pragma once

#include "UObject/Object.h"

class AActor;
class USkeletalMeshComponent;

// What drives a skeletal mesh component's pose: made by the component (its
// outer) for its animation mode and updated from the component's tick.
// Animation classes from data derive from it.
class UAnimInstance : public UObject
{
	DECLARE_VANDREL_CLASS(UAnimInstance, UObject)

public:
	UAnimInstance() = default;

	USkeletalMeshComponent* GetSkelMeshComponent() const;
	USkeletalMeshComponent* GetOwningComponent() const { return GetSkelMeshComponent(); }
	AActor* GetOwningActor() const;

	// Called by the component: once after it is made, then every tick.
	void InitializeAnimation();
	void UpdateAnimation(float DeltaSeconds);

protected:
	virtual void NativeInitializeAnimation() {}
	virtual void NativeUpdateAnimation(float DeltaSeconds) {}
};
