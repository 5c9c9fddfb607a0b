#pragma once

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Math/Transform.h"
#include "Math/Vector.h"
#include "UObject/Object.h"

// A skeleton: the bones that meshes and animations of it share. An animation
// plays as meant only on a mesh of the same skeleton; the asset is the
// identity. Bones are names with their reference-pose locations in component
// space (asset files: BoneNames and BoneLocations, index for index; a bone
// without a location stands at the origin).
class USkeleton : public UObject
{
	DECLARE_VANDREL_CLASS(USkeleton, UObject)

public:
	USkeleton() = default;

	int32 GetNumBones() const { return BoneNames.Num(); }
	// INDEX_NONE for a name the skeleton does not have (or None).
	int32 FindBoneIndex(FName BoneName) const;
	FName GetBoneName(int32 BoneIndex) const;
	// The bone's reference pose in component space; identity for a bad index.
	FTransform GetReferenceBoneTransform(int32 BoneIndex) const;

	// Adds a bone (for code that builds a skeleton); a name it has already is refused.
	bool AddBone(FName BoneName, const FVector& ComponentLocation);

	// Meshes and animations of this skeleton can share poses with Other: here,
	// only the same skeleton.
	bool IsCompatible(const USkeleton* Other) const { return Other == this; }

private:
	TArray<FName> BoneNames;
	TArray<FVector> BoneLocations;
};
