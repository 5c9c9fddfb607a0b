#pragma once

#include "Components/SkinnedMeshComponent.h"
#include "Containers/Map.h"
#include "Templates/SubclassOf.h"

class UAnimationAsset;
class UAnimInstance;
class UAnimSingleNodeInstance;
class USkeletalMesh;

namespace EAnimationMode
{
// Written as numbers by readers that describe a component: keep the values.
enum Type : uint8
{
	AnimationBlueprint = 0,
	AnimationSingleNode = 1,
	AnimationCustomMode = 2,
};
} // namespace EAnimationMode

// What the component plays in single-node mode, kept across instances: a new
// single-node instance starts from it.
struct FSingleAnimationPlayData
{
	UAnimationAsset* AnimToPlay = nullptr;
	bool bSavedLooping = true;
	bool bSavedPlaying = false;
	float SavedPosition = 0.0f;
	float SavedPlayRate = 1.0f;
};

// A skinned mesh component that wears a skeletal mesh and animates it, by an
// animation class (blueprint mode, the default) or by one asset (single-node
// mode, PlayAnimation), and blends morph targets by weight. It ticks, so an
// animation's position advances with the world. Nothing is drawn.
class USkeletalMeshComponent : public USkinnedMeshComponent
{
	DECLARE_VANDREL_CLASS(USkeletalMeshComponent, USkinnedMeshComponent)

public:
	USkeletalMeshComponent();

	USkeletalMesh* GetSkeletalMeshAsset() const;
	// Keeps the pose: the animation goes on where it was.
	void SetSkeletalMeshAsset(USkeletalMesh* NewMesh) { SetSkeletalMesh(NewMesh, false); }
	void SetSkeletalMesh(USkeletalMesh* NewMesh, bool bReinitPose = true);

	// Animation mode and class.
	TSubclassOf<UAnimInstance> AnimClass;
	FSingleAnimationPlayData AnimationData;
	// Changing the mode (or forcing it) makes the mode's instance anew: an
	// instance of AnimClass in blueprint mode (none without a class), a
	// single-node instance started from AnimationData, none in custom mode.
	void SetAnimationMode(EAnimationMode::Type InAnimationMode, bool bForceInitAnimScriptInstance = true);
	EAnimationMode::Type GetAnimationMode() const { return AnimationMode; }
	// A class switches the component to blueprint mode with an instance of it;
	// null drops the class and the instance.
	void SetAnimInstanceClass(UClass* NewClass);
	UAnimInstance* GetAnimInstance() const { return AnimScriptInstance; }
	// The instance when the component is in single-node mode, else null.
	UAnimSingleNodeInstance* GetSingleNodeInstance() const;

	// Single-node play: switches to single-node mode, takes the asset from its
	// start and plays it.
	void PlayAnimation(UAnimationAsset* NewAnimToPlay, bool bLooping);
	// Takes the asset, not playing yet.
	void SetAnimation(UAnimationAsset* NewAnimToPlay);
	void Play(bool bLooping);
	void Stop();
	bool IsPlaying() const;
	void SetPosition(float InPos, bool bFireNotifies = true);
	float GetPosition() const;
	void SetPlayRate(float Rate);
	float GetPlayRate() const;

	// Morph targets by name. A weight within 1e-5 of zero removes the morph when
	// bRemoveZeroWeight. The mesh need not have the morph; a reader that walks
	// the mesh's morphs sees only those.
	void SetMorphTarget(FName MorphTargetName, float Value, bool bRemoveZeroWeight = true);
	// The weight, 0 for a morph that is not set.
	float GetMorphTarget(FName MorphTargetName) const;
	void ClearMorphTargets() { MorphTargetCurves.Empty(); }
	const TMap<FName, float>& GetMorphTargetCurves() const { return MorphTargetCurves; }

	void TickComponent(float DeltaTime, ELevelTick TickType,
	                   FActorComponentTickFunction* ThisTickFunction) override;

protected:
	void OnSkinnedAssetChanged(bool bReinitPose) override;

private:
	void RecreateAnimInstance();
	void SaveSingleNodeState();

	EAnimationMode::Type AnimationMode = EAnimationMode::AnimationBlueprint;
	UAnimInstance* AnimScriptInstance = nullptr;
	TMap<FName, float> MorphTargetCurves;
};
