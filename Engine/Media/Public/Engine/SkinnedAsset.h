#pragma once

#include "Math/BoxSphereBounds.h"
#include "UObject/Object.h"

class USkeleton;
class UMaterialInterface;

// What a skinned mesh component can wear: a mesh bound to a skeleton.
class USkinnedAsset : public UObject
{
	DECLARE_VANDREL_CLASS(USkinnedAsset, UObject)

public:
	USkinnedAsset() = default;

	virtual USkeleton* GetSkeleton() const { return nullptr; }
	virtual FBoxSphereBounds GetBounds() const { return FBoxSphereBounds(); }
	virtual int32 GetNumMaterials() const { return 0; }
	// Null for an empty slot or an index out of range.
	virtual UMaterialInterface* GetMaterial(int32 MaterialIndex) const { return nullptr; }
};
