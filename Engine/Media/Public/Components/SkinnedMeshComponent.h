#pragma once

#include "Components/MeshComponent.h"
#include "Containers/Array.h"
#include "UObject/WeakObjectPtr.h"

class USkinnedAsset;

namespace EBoneSpaces
{
enum Type : uint8
{
	WorldSpace,
	ComponentSpace,
};
}

// A mesh component that wears a skinned asset (a mesh bound to a skeleton).
// A follower takes its pose from a leader pose component: the part meshes of a
// body follow the body's main mesh. Bones stand in their reference pose; a
// bone name is also a socket name, so components attach to bones.
class USkinnedMeshComponent : public UMeshComponent
{
	DECLARE_VANDREL_CLASS(USkinnedMeshComponent, UMeshComponent)

public:
	USkinnedMeshComponent() = default;

	USkinnedAsset* GetSkinnedAsset() const { return SkinnedAsset; }
	// Null clears the asset. bReinitPose restarts the pose (an animation
	// position goes back to its start).
	virtual void SetSkinnedAssetAndUpdate(USkinnedAsset* NewMesh, bool bReinitPose = true);

	// The component this one follows; null when it follows none, or when the
	// leader is gone.
	TWeakObjectPtr<USkinnedMeshComponent> LeaderPoseComponent;
	// Null stops following. A component cannot follow itself or one of its own
	// followers (down the chain); that is refused with a warning and changes
	// nothing. bForceUpdate has nothing to refresh here.
	void SetLeaderPoseComponent(USkinnedMeshComponent* NewLeaderBoneComponent, bool bForceUpdate = false,
	                            bool bInFollowerShouldTickPose = false);
	USkinnedMeshComponent* GetLeaderPoseComponent() const { return LeaderPoseComponent.Get(); }
	// The components that follow this one, in the order they began to; stale
	// entries are dropped as they are found.
	const TArray<TWeakObjectPtr<USkinnedMeshComponent>>& GetFollowerPoseComponents() const;
	// A follower set to tick its own pose as well.
	bool bFollowerShouldTickPose = false;

	// Level of detail: 0 lets the engine choose, N forces level N - 1.
	void SetForcedLOD(int32 InNewForcedLOD) { ForcedLodModel = InNewForcedLOD < 0 ? 0 : InNewForcedLOD; }
	int32 GetForcedLOD() const { return ForcedLodModel; }
	bool bOverrideMinLod = false;
	int32 MinLodModel = 0;
	void OverrideMinLOD(int32 InNewMinLOD)
	{
		bOverrideMinLod = InNewMinLOD > 0;
		MinLodModel = InNewMinLOD > 0 ? InNewMinLOD : 0;
	}

	// Bones of the asset's skeleton.
	int32 GetNumBones() const;
	int32 GetBoneIndex(FName BoneName) const;
	FName GetBoneName(int32 BoneIndex) const;
	// The bone's location; the component's own location for a bone it does not have.
	FVector GetBoneLocation(FName BoneName, EBoneSpaces::Type Space = EBoneSpaces::WorldSpace) const;
	bool DoesSocketExist(FName InSocketName) const override;
	FTransform GetSocketTransform(FName InSocketName) const override;

	void OnComponentDestroyed(bool bDestroyingHierarchy) override;

protected:
	int32 GetMeshMaterialCount() const override;
	UMaterialInterface* GetMeshMaterial(int32 ElementIndex) const override;
	// Called after the asset changed.
	virtual void OnSkinnedAssetChanged(bool bReinitPose) {}

private:
	bool IsFollowedBy(const USkinnedMeshComponent* Component) const;

	USkinnedAsset* SkinnedAsset = nullptr;
	int32 ForcedLodModel = 0;
	mutable TArray<TWeakObjectPtr<USkinnedMeshComponent>> FollowerPoseComponents;
};
