/*
 * Plays one animation asset by keeping a time in seconds. SetAnimationAsset takes the asset and
 * rewinds, SetPosition jumps within it, and NativeUpdateAnimation moves the time on, wrapping when
 * looping and otherwise stopping at either end.
 */
#include "Animation/AnimSingleNodeInstance.h"

#include "Animation/AnimationAsset.h"
#include "Animation/Skeleton.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/SkeletalMesh.h"
#include "MediaLog.h"
#include "UObject/ClassBuilder.h"

#include <cmath>

IMPLEMENT_VANDREL_CLASS(UAnimSingleNodeInstance, Engine) {}

void UAnimSingleNodeInstance::SetAnimationAsset(UAnimationAsset* NewAsset, bool bIsLooping, float InPlayRate)
{
	const USkeletalMeshComponent* Component = GetSkelMeshComponent();
	const USkeletalMesh* Mesh = Component != nullptr ? Component->GetSkeletalMeshAsset() : nullptr;
	// A mismatch only warns; the asset is still taken below.
	if (NewAsset != nullptr && Mesh != nullptr && Mesh->GetSkeleton() != nullptr &&
	    !Mesh->GetSkeleton()->IsCompatible(NewAsset->GetSkeleton()))
	{
		UE_LOG(LogAnimation, Warning,
		       TEXT("%s plays %s, made for skeleton %s, on a mesh of skeleton %s: it plays in a broken pose"),
		       *GetNameSafe(Component), *NewAsset->GetPathName(), *GetNameSafe(NewAsset->GetSkeleton()),
		       *GetNameSafe(Mesh->GetSkeleton()));
	}
	CurrentAsset = NewAsset;
	bLooping = bIsLooping;
	PlayRate = InPlayRate;
	CurrentTime = 0.0f;
}

float UAnimSingleNodeInstance::GetLength() const
{
	return CurrentAsset != nullptr ? CurrentAsset->GetPlayLength() : 0.0f;
}

void UAnimSingleNodeInstance::SetPosition(float InPosition, bool bFireNotifies)
{
	const float Length = GetLength();
	// Kept within 0 and the length; NaN or infinity goes to the start. Without an asset the length
	// is 0, and so is the position.
	CurrentTime = std::isfinite(InPosition) ? std::fmin(std::fmax(InPosition, 0.0f), Length) : 0.0f;
}

void UAnimSingleNodeInstance::NativeUpdateAnimation(float DeltaSeconds)
{
	const float Length = GetLength();
	if (!bPlaying || CurrentAsset == nullptr || Length <= 0.0f || PlayRate == 0.0f)
	{
		return;
	}
	const float Next = CurrentTime + DeltaSeconds * PlayRate;
	if (!std::isfinite(Next))
	{
		return;
	}
	if (bLooping)
	{
		const float Wrapped = std::fmod(Next, Length);
		// fmod keeps the sign of its input, so backward play needs the shift: with length 2, a
		// Next of -0.5 becomes 1.5.
		CurrentTime = Wrapped < 0.0f ? Wrapped + Length : Wrapped;
		return;
	}
	if (Next >= Length || Next <= 0.0f)
	{
		// A negative rate ends at the start, a positive one at the end.
		CurrentTime = Next >= Length ? Length : 0.0f;
		bPlaying = false;
		return;
	}
	CurrentTime = Next;
}
