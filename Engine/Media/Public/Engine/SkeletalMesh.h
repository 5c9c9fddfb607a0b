#pragma once

#include "Containers/Array.h"
#include "Engine/SkinnedAsset.h"

class UMorphTarget;

// A skeletal mesh asset: its skeleton, its bounds, its morph targets in order,
// and its material slots. Asset files set Skeleton (an object path),
// BoundsOrigin and BoundsExtent (the box's centre and half size, in the mesh's
// space), MorphTargetNames and Materials (object paths, null for an empty slot).
class USkeletalMesh : public USkinnedAsset
{
	DECLARE_VANDREL_CLASS(USkeletalMesh, USkinnedAsset)

public:
	USkeletalMesh() = default;

	USkeleton* GetSkeleton() const override { return Skeleton; }
	void SetSkeleton(USkeleton* InSkeleton) { Skeleton = InSkeleton; }

	// The box around the reference pose and the sphere around that box.
	FBoxSphereBounds GetBounds() const override;
	FBoxSphereBounds GetImportedBounds() const { return GetBounds(); }
	void SetImportedBounds(const FBoxSphereBounds& InBounds);

	// The morph targets in the mesh's order. An entry named None stands for a
	// morph that did not import and is null; readers skip null entries.
	const TArray<UMorphTarget*>& GetMorphTargets() const;
	// The morph target called Name, or null.
	UMorphTarget* FindMorphTarget(FName MorphTargetName) const;
	void SetMorphTargetNames(const TArray<FName>& InNames) { MorphTargetNames = InNames; }

	int32 GetNumMaterials() const override { return Materials.Num(); }
	UMaterialInterface* GetMaterial(int32 MaterialIndex) const override;
	void SetMaterials(const TArray<UMaterialInterface*>& InMaterials) { Materials = InMaterials; }

private:
	USkeleton* Skeleton = nullptr;
	FVector BoundsOrigin = FVector::ZeroVector;
	FVector BoundsExtent = FVector::ZeroVector;
	TArray<FName> MorphTargetNames;
	TArray<UMaterialInterface*> Materials;

	// The morph target objects, remade when the names change (asset files set
	// the names after the mesh is made).
	mutable TArray<UMorphTarget*> MorphTargets;
	mutable TArray<FName> MorphTargetsMadeFrom;
	mutable bool bMorphTargetsMade = false;
};
