#pragma once

#include "UObject/Object.h"

class USkeletalMesh;

// One morph target of a skeletal mesh: a named shape that a component blends
// in by weight. Made by its mesh (the mesh is its outer), named after the morph.
class UMorphTarget : public UObject
{
	DECLARE_VANDREL_CLASS(UMorphTarget, UObject)

public:
	UMorphTarget() = default;

	USkeletalMesh* GetBaseSkelMesh() const;
};
