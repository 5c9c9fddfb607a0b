/*
 * Stores a skeletal mesh's bounds, materials and morph target names, and makes the morph target
 * objects from those names when they are first asked for. The mesh is the outer of its morphs,
 * which is how a morph finds its way back to the mesh. The made list is a cache, checked against a
 * copy of the names it was built from.
 */
#include "Engine/SkeletalMesh.h"

#include "Animation/MorphTarget.h"
#include "Animation/Skeleton.h"
#include "Materials/MaterialInterface.h"
#include "UObject/Casts.h"
#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(USkinnedAsset, Engine)
{
	Class.Abstract();
}

IMPLEMENT_VANDREL_CLASS(USkeletalMesh, Engine)
{
	Class.Property(TEXT("Skeleton"), &USkeletalMesh::Skeleton, CPF_None)
	    .Property(TEXT("BoundsOrigin"), &USkeletalMesh::BoundsOrigin, CPF_None)
	    .Property(TEXT("BoundsExtent"), &USkeletalMesh::BoundsExtent, CPF_None)
	    .Property(TEXT("MorphTargetNames"), &USkeletalMesh::MorphTargetNames, CPF_None)
	    .Property(TEXT("Materials"), &USkeletalMesh::Materials, CPF_None);
}

IMPLEMENT_VANDREL_CLASS(UMorphTarget, Engine) {}

USkeletalMesh* UMorphTarget::GetBaseSkelMesh() const
{
	return Cast<USkeletalMesh>(GetOuter());
}

FBoxSphereBounds USkeletalMesh::GetBounds() const
{
	const FVector Extent = BoundsExtent.GetAbs();
	// The sphere radius is the length of the box's half diagonal: extents 3, 4, 12 give 13.
	return FBoxSphereBounds(BoundsOrigin, Extent, Extent.Size());
}

// The incoming sphere radius is not kept; GetBounds derives one from the box.
void USkeletalMesh::SetImportedBounds(const FBoxSphereBounds& InBounds)
{
	BoundsOrigin = InBounds.Origin;
	BoundsExtent = InBounds.BoxExtent.GetAbs();
}

const TArray<UMorphTarget*>& USkeletalMesh::GetMorphTargets() const
{
	// Compares the names by value, so a direct edit of MorphTargetNames is noticed on the next
	// call without any explicit invalidation.
	if (bMorphTargetsMade && MorphTargetsMadeFrom == MorphTargetNames)
	{
		return MorphTargets;
	}
	// A morph keeps its object when the names change around it, so a reader
	// holding one still holds the mesh's morph of that name.
	USkeletalMesh* Self = const_cast<USkeletalMesh*>(this);
	MorphTargets.Reset();
	for (const FName& Name : MorphTargetNames)
	{
		if (Name.IsNone())
		{
			// A null holds the place of an empty name, so index i here still matches index i in
			// MorphTargetNames. Readers must expect null entries.
			MorphTargets.Add(nullptr);
			continue;
		}
		UMorphTarget* Morph = FindObjectFast<UMorphTarget>(Self, Name);
		if (Morph == nullptr)
		{
			Morph = NewObject<UMorphTarget>(Self, UMorphTarget::StaticClass(), Name, RF_Transient);
		}
		MorphTargets.Add(Morph);
	}
	MorphTargetsMadeFrom = MorphTargetNames;
	bMorphTargetsMade = true;
	return MorphTargets;
}

UMorphTarget* USkeletalMesh::FindMorphTarget(FName MorphTargetName) const
{
	if (MorphTargetName.IsNone())
	{
		return nullptr;
	}
	for (UMorphTarget* Morph : GetMorphTargets())
	{
		if (Morph != nullptr && Morph->GetFName() == MorphTargetName)
		{
			return Morph;
		}
	}
	return nullptr;
}

UMaterialInterface* USkeletalMesh::GetMaterial(int32 MaterialIndex) const
{
	return Materials.IsValidIndex(MaterialIndex) ? Materials[MaterialIndex] : nullptr;
}
