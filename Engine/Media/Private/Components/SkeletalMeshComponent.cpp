/*
 * Runs a skeletal mesh's animation through one instance, made from AnimClass or, in single node
 * mode, to play one asset. AnimationData holds the single node settings apart from the instance,
 * so they outlast it: RecreateAnimInstance saves them from the old instance and gives them to the
 * next. Whenever the instance changes, NoteAnimInstance must follow, or the world would go on
 * skipping a tick that is needed. TickComponent hands the time to the instance unless a leader
 * supplies the pose.
 */
#include "Components/SkeletalMeshComponent.h"

#include "Animation/AnimSingleNodeInstance.h"
#include "Animation/AnimationAsset.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/TickIdle.h"
#include "GameFramework/Actor.h"
#include "UObject/Casts.h"
#include "UObject/ClassBuilder.h"

#include <cmath>

IMPLEMENT_VANDREL_CLASS(USkeletalMeshComponent, Engine) {}

namespace
{
// Weights this close to zero blend nothing in.
constexpr float ZeroAnimWeightThreshold = 0.00001f;
} // namespace

namespace
{
// Without an instance the tick has nothing to update: the world passes over it
// (a zone's bodies, which play nothing, without touching them). Called beside
// every change of the instance.
void NoteAnimInstance(USkeletalMeshComponent& Component)
{
	Vandrel::World::SetTickIdle(Component.PrimaryComponentTick, Component.GetAnimInstance() == nullptr);
}
} // namespace

USkeletalMeshComponent::USkeletalMeshComponent()
{
	PrimaryComponentTick.bCanEverTick = true;
	NoteAnimInstance(*this);
}

USkeletalMesh* USkeletalMeshComponent::GetSkeletalMeshAsset() const
{
	// Null also when the skinned asset is of another type.
	return Cast<USkeletalMesh>(GetSkinnedAsset());
}

void USkeletalMeshComponent::SetSkeletalMesh(USkeletalMesh* NewMesh, bool bReinitPose)
{
	SetSkinnedAssetAndUpdate(NewMesh, bReinitPose);
}

void USkeletalMeshComponent::OnSkinnedAssetChanged(bool bReinitPose)
{
	// An owner may keep its own tick idle while what this body wears can play
	// nothing (a zone's characters): another mesh wakes it.
	if (AActor* Owner = GetOwner())
	{
		Vandrel::World::SetTickIdle(Owner->PrimaryActorTick, false);
	}
	if (!bReinitPose)
	{
		return;
	}
	if (UAnimSingleNodeInstance* Single = GetSingleNodeInstance())
	{
		Single->SetPosition(0.0f, false);
	}
	// Reset even when no single node instance is live, or the next one made would resume at the
	// old place.
	AnimationData.SavedPosition = 0.0f;
}

void USkeletalMeshComponent::SaveSingleNodeState()
{
	// Read from the instance itself: the mode may already have moved on.
	if (const UAnimSingleNodeInstance* Single = Cast<UAnimSingleNodeInstance>(AnimScriptInstance))
	{
		AnimationData.AnimToPlay = Single->GetAnimationAsset();
		AnimationData.bSavedLooping = Single->IsLooping();
		AnimationData.bSavedPlaying = Single->IsPlaying();
		AnimationData.SavedPosition = Single->GetCurrentTime();
		AnimationData.SavedPlayRate = Single->GetPlayRate();
	}
}

void USkeletalMeshComponent::RecreateAnimInstance()
{
	if (AnimScriptInstance != nullptr)
	{
		// Must come before the pointer is cleared, since it reads the live instance. An instance
		// of another type saves nothing.
		SaveSingleNodeState();
		UAnimInstance* Old = AnimScriptInstance;
		AnimScriptInstance = nullptr;
		Old->MarkAsGarbage();
	}
	switch (AnimationMode)
	{
	case EAnimationMode::AnimationBlueprint:
		// Without a class this mode simply has no instance.
		if (AnimClass.Get() != nullptr)
		{
			AnimScriptInstance = NewObject<UAnimInstance>(this, AnimClass.Get(), NAME_None, RF_Transient);
		}
		break;
	case EAnimationMode::AnimationSingleNode:
	{
		UAnimSingleNodeInstance* Single = NewObject<UAnimSingleNodeInstance>(
		    this, UAnimSingleNodeInstance::StaticClass(), NAME_None, RF_Transient);
		Single->SetAnimationAsset(AnimationData.AnimToPlay, AnimationData.bSavedLooping,
		                          AnimationData.SavedPlayRate);
		// Must follow SetAnimationAsset, which rewinds to zero. The position is clamped to the
		// asset: a saved 5 s on a 3 s animation becomes 3 s.
		Single->SetPosition(AnimationData.SavedPosition, false);
		Single->SetPlaying(AnimationData.bSavedPlaying);
		AnimScriptInstance = Single;
		break;
	}
	default:
		break;
	}
	if (AnimScriptInstance != nullptr)
	{
		// Runs once the member is set and the saved state applied, so the native hook sees both.
		AnimScriptInstance->InitializeAnimation();
	}
	NoteAnimInstance(*this);
}

void USkeletalMeshComponent::SetAnimationMode(EAnimationMode::Type InAnimationMode,
                                              bool bForceInitAnimScriptInstance)
{
	const bool bChanged = InAnimationMode != AnimationMode;
	AnimationMode = InAnimationMode;
	// Setting the same mode again keeps the running instance unless the caller forces a new one.
	if (bChanged || bForceInitAnimScriptInstance)
	{
		RecreateAnimInstance();
	}
}

void USkeletalMeshComponent::SetAnimInstanceClass(UClass* NewClass)
{
	const TSubclassOf<UAnimInstance> Wanted(NewClass);
	if (Wanted.Get() == nullptr)
	{
		// Null (or a class that is no animation instance) drops both.
		AnimClass = nullptr;
		// In single node mode the instance does not come from AnimClass, so it is left alone.
		if (AnimationMode == EAnimationMode::AnimationBlueprint && AnimScriptInstance != nullptr)
		{
			UAnimInstance* Old = AnimScriptInstance;
			AnimScriptInstance = nullptr;
			NoteAnimInstance(*this);
			Old->MarkAsGarbage();
		}
		return;
	}
	// Compared before AnimClass is overwritten; afterwards the two would always match.
	const bool bNewClass = Wanted.Get() != AnimClass.Get();
	AnimClass = Wanted;
	if (AnimationMode != EAnimationMode::AnimationBlueprint)
	{
		// The mode change recreates the instance from AnimClass, which is why the class is stored
		// first.
		SetAnimationMode(EAnimationMode::AnimationBlueprint);
	}
	else if (bNewClass || AnimScriptInstance == nullptr)
	{
		RecreateAnimInstance();
	}
}

UAnimSingleNodeInstance* USkeletalMeshComponent::GetSingleNodeInstance() const
{
	// The mode is checked as well as the type, because a single node class can also be set as
	// AnimClass, and that instance must not be driven by these calls.
	return AnimationMode == EAnimationMode::AnimationSingleNode
	           ? Cast<UAnimSingleNodeInstance>(AnimScriptInstance)
	           : nullptr;
}

void USkeletalMeshComponent::PlayAnimation(UAnimationAsset* NewAnimToPlay, bool bLooping)
{
	// The order matters: the mode switch makes an instance if needed, SetAnimation rewinds and
	// stops it, and Play starts it with the wanted looping. Without force, an instance already in
	// this mode is reused.
	SetAnimationMode(EAnimationMode::AnimationSingleNode, false);
	SetAnimation(NewAnimToPlay);
	Play(bLooping);
}

void USkeletalMeshComponent::SetAnimation(UAnimationAsset* NewAnimToPlay)
{
	// Saved even when no single node instance exists, so the next one made starts with this asset.
	AnimationData.AnimToPlay = NewAnimToPlay;
	AnimationData.SavedPosition = 0.0f;
	AnimationData.bSavedPlaying = false;
	if (UAnimSingleNodeInstance* Single = GetSingleNodeInstance())
	{
		// Looping and rate carry over from the previous asset.
		Single->SetAnimationAsset(NewAnimToPlay, Single->IsLooping(), Single->GetPlayRate());
		Single->SetPlaying(false);
	}
}

void USkeletalMeshComponent::Play(bool bLooping)
{
	// Also remembered without an instance: a later switch to single node mode then starts out
	// playing.
	AnimationData.bSavedPlaying = true;
	AnimationData.bSavedLooping = bLooping;
	if (UAnimSingleNodeInstance* Single = GetSingleNodeInstance())
	{
		Single->SetLooping(bLooping);
		Single->SetPlaying(true);
	}
}

void USkeletalMeshComponent::Stop()
{
	AnimationData.bSavedPlaying = false;
	if (UAnimSingleNodeInstance* Single = GetSingleNodeInstance())
	{
		Single->SetPlaying(false);
	}
}

bool USkeletalMeshComponent::IsPlaying() const
{
	const UAnimSingleNodeInstance* Single = GetSingleNodeInstance();
	return Single != nullptr && Single->IsPlaying();
}

void USkeletalMeshComponent::SetPosition(float InPos, bool bFireNotifies)
{
	if (UAnimSingleNodeInstance* Single = GetSingleNodeInstance())
	{
		Single->SetPosition(InPos, bFireNotifies);
		// Read back from the instance to save the clamped value. Outside single node mode the
		// whole call does nothing.
		AnimationData.SavedPosition = Single->GetCurrentTime();
	}
}

float USkeletalMeshComponent::GetPosition() const
{
	const UAnimSingleNodeInstance* Single = GetSingleNodeInstance();
	return Single != nullptr ? Single->GetCurrentTime() : 0.0f;
}

void USkeletalMeshComponent::SetPlayRate(float Rate)
{
	AnimationData.SavedPlayRate = Rate;
	if (UAnimSingleNodeInstance* Single = GetSingleNodeInstance())
	{
		Single->SetPlayRate(Rate);
	}
}

float USkeletalMeshComponent::GetPlayRate() const
{
	// Reads the live instance only: a rate set without one is saved, but reads as 0 here until
	// single node mode makes an instance.
	const UAnimSingleNodeInstance* Single = GetSingleNodeInstance();
	return Single != nullptr ? Single->GetPlayRate() : 0.0f;
}

void USkeletalMeshComponent::SetMorphTarget(FName MorphTargetName, float Value, bool bRemoveZeroWeight)
{
	// The size is compared, so -0.5 is kept. The negated test is also true for NaN, which removes
	// the entry instead of storing it.
	if (bRemoveZeroWeight && !(std::fabs(Value) > ZeroAnimWeightThreshold))
	{
		MorphTargetCurves.Remove(MorphTargetName);
		return;
	}
	MorphTargetCurves.Add(MorphTargetName, Value);
}

float USkeletalMeshComponent::GetMorphTarget(FName MorphTargetName) const
{
	const float* Weight = MorphTargetCurves.Find(MorphTargetName);
	// A removed or unknown target reads the same as one stored with weight 0.
	return Weight != nullptr ? *Weight : 0.0f;
}

void USkeletalMeshComponent::TickComponent(float DeltaTime, ELevelTick TickType,
                                           FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	// Without an instance there is nothing to update (and no leader to look up);
	// the world does not call this then (NoteAnimInstance), a direct call may.
	if (AnimScriptInstance == nullptr)
	{
		return;
	}
	// A follower takes its pose from its leader and updates nothing of its own,
	// unless it was asked to.
	if (LeaderPoseComponent.IsValid() && !bFollowerShouldTickPose)
	{
		return;
	}
	// The time goes on unscaled; a single node instance applies its own play rate.
	AnimScriptInstance->UpdateAnimation(DeltaTime);
}
