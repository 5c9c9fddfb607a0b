/*
 * Answers bone, socket and material queries for a component by asking its skinned asset, and keeps
 * the links between a leader component and its followers. Bone lookups turn a name into an index
 * in the asset's skeleton and read reference transforms, so the locations given here do not follow
 * an animated pose. A link is stored on both sides: a weak pointer in the follower and a weak
 * entry in the leader's list. When the two disagree, the follower's pointer decides, and the list
 * is pruned to match it.
 */
#include "Components/SkinnedMeshComponent.h"

#include "Animation/Skeleton.h"
#include "Engine/SkinnedAsset.h"
#include "MediaLog.h"
#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(USkinnedMeshComponent, Engine)
{
	Class.Abstract();
}

// OnSkinnedAssetChanged runs after the pointer is stored, so it can read the new mesh from the
// component. Passing the mesh already in place does nothing, even with bReinitPose true.
void USkinnedMeshComponent::SetSkinnedAssetAndUpdate(USkinnedAsset* NewMesh, bool bReinitPose)
{
	if (NewMesh == SkinnedAsset)
	{
		return;
	}
	SkinnedAsset = NewMesh;
	OnSkinnedAssetChanged(bReinitPose);
}

void USkinnedMeshComponent::SetLeaderPoseComponent(USkinnedMeshComponent* NewLeaderBoneComponent,
                                                   bool bForceUpdate, bool bInFollowerShouldTickPose)
{
	// Walks up from the proposed leader before anything is changed. If A follows B and B is asked
	// to follow A, the walk goes A, then B, meets this and refuses. A component asked to follow
	// itself is refused at the first step.
	for (const USkinnedMeshComponent* Leader = NewLeaderBoneComponent; Leader != nullptr;
	     Leader = Leader->LeaderPoseComponent.Get())
	{
		if (Leader == this)
		{
			UE_LOG(LogSkinnedMeshComp, Warning,
			       TEXT("%s cannot follow %s: that would make a loop of leader poses; it keeps following %s"),
			       *GetName(), *NewLeaderBoneComponent->GetName(), *GetNameSafe(LeaderPoseComponent.Get()));
			return;
		}
	}
	// Stored ahead of the early return, so a call that names the current leader can still change
	// this flag.
	bFollowerShouldTickPose = bInFollowerShouldTickPose;
	USkinnedMeshComponent* OldLeader = LeaderPoseComponent.Get();
	if (OldLeader == NewLeaderBoneComponent)
	{
		return;
	}
	if (OldLeader != nullptr)
	{
		// Entries of destroyed followers go in the same pass. A leader that is itself gone reads
		// as null above and has no list left to tidy.
		OldLeader->FollowerPoseComponents.RemoveAll(
		    [this](const TWeakObjectPtr<USkinnedMeshComponent>& Follower)
		    { return !Follower.IsValid() || Follower.Get() == this; });
	}
	LeaderPoseComponent = NewLeaderBoneComponent;
	if (NewLeaderBoneComponent != nullptr)
	{
		NewLeaderBoneComponent->FollowerPoseComponents.Add(this);
	}
}

// Prunes the list in place and returns the member itself, not a copy, so linking or unlinking a
// follower while iterating the result changes the array under the loop.
const TArray<TWeakObjectPtr<USkinnedMeshComponent>>& USkinnedMeshComponent::GetFollowerPoseComponents() const
{
	// A follower that was destroyed, or now follows another leader, is no follower.
	FollowerPoseComponents.RemoveAll(
	    [this](const TWeakObjectPtr<USkinnedMeshComponent>& Follower)
	    { return !Follower.IsValid() || Follower->LeaderPoseComponent.Get() != this; });
	return FollowerPoseComponents;
}

void USkinnedMeshComponent::OnComponentDestroyed(bool bDestroyingHierarchy)
{
	SetLeaderPoseComponent(nullptr);
	for (const TWeakObjectPtr<USkinnedMeshComponent>& Follower : GetFollowerPoseComponents())
	{
		if (Follower.IsValid())
		{
			// Cleared directly: SetLeaderPoseComponent on the follower would remove it from the
			// very array this loop walks.
			Follower->LeaderPoseComponent = nullptr;
		}
	}
	FollowerPoseComponents.Empty();
	Super::OnComponentDestroyed(bDestroyingHierarchy);
}

int32 USkinnedMeshComponent::GetNumBones() const
{
	const USkeleton* Skeleton = SkinnedAsset != nullptr ? SkinnedAsset->GetSkeleton() : nullptr;
	return Skeleton != nullptr ? Skeleton->GetNumBones() : 0;
}

int32 USkinnedMeshComponent::GetBoneIndex(FName BoneName) const
{
	const USkeleton* Skeleton = SkinnedAsset != nullptr ? SkinnedAsset->GetSkeleton() : nullptr;
	return Skeleton != nullptr ? Skeleton->FindBoneIndex(BoneName) : INDEX_NONE;
}

FName USkinnedMeshComponent::GetBoneName(int32 BoneIndex) const
{
	const USkeleton* Skeleton = SkinnedAsset != nullptr ? SkinnedAsset->GetSkeleton() : nullptr;
	return Skeleton != nullptr ? Skeleton->GetBoneName(BoneIndex) : NAME_None;
}

// An unknown bone yields the component's own location in world space and zero in any other space,
// so a caller that must tell the cases apart should check GetBoneIndex first.
FVector USkinnedMeshComponent::GetBoneLocation(FName BoneName, EBoneSpaces::Type Space) const
{
	const int32 BoneIndex = GetBoneIndex(BoneName);
	if (BoneIndex == INDEX_NONE)
	{
		return Space == EBoneSpaces::WorldSpace ? GetComponentLocation() : FVector::ZeroVector;
	}
	// No null checks are needed here: GetBoneIndex gives an index just when both the asset and its
	// skeleton exist.
	const FVector Local = SkinnedAsset->GetSkeleton()->GetReferenceBoneTransform(BoneIndex).GetLocation();
	return Space == EBoneSpaces::WorldSpace ? GetComponentTransform().TransformPosition(Local) : Local;
}

// Bone names serve as socket names; there is no separate socket list.
bool USkinnedMeshComponent::DoesSocketExist(FName InSocketName) const
{
	return GetBoneIndex(InSocketName) != INDEX_NONE;
}

FTransform USkinnedMeshComponent::GetSocketTransform(FName InSocketName) const
{
	const int32 BoneIndex = GetBoneIndex(InSocketName);
	if (BoneIndex == INDEX_NONE)
	{
		return GetComponentTransform();
	}
	// The bone's reference transform is treated as relative to the component, so the result
	// carries the component's rotation and scale as well as its position.
	return SkinnedAsset->GetSkeleton()->GetReferenceBoneTransform(BoneIndex) * GetComponentTransform();
}

int32 USkinnedMeshComponent::GetMeshMaterialCount() const
{
	return SkinnedAsset != nullptr ? SkinnedAsset->GetNumMaterials() : 0;
}

UMaterialInterface* USkinnedMeshComponent::GetMeshMaterial(int32 ElementIndex) const
{
	return SkinnedAsset != nullptr ? SkinnedAsset->GetMaterial(ElementIndex) : nullptr;
}
