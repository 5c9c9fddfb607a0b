/*
 * Holds a skeleton as two parallel arrays, bone names and locations, looked up by index. Data may
 * give fewer locations than names, which reading tolerates and AddBone evens out.
 */
#include "Animation/Skeleton.h"

#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(USkeleton, Engine)
{
	Class.Property(TEXT("BoneNames"), &USkeleton::BoneNames, CPF_None)
	    .Property(TEXT("BoneLocations"), &USkeleton::BoneLocations, CPF_None);
}

int32 USkeleton::FindBoneIndex(FName BoneName) const
{
	if (BoneName.IsNone())
	{
		return INDEX_NONE;
	}
	for (int32 Index = 0; Index < BoneNames.Num(); ++Index)
	{
		if (BoneNames[Index] == BoneName)
		{
			return Index;
		}
	}
	return INDEX_NONE;
}

FName USkeleton::GetBoneName(int32 BoneIndex) const
{
	return BoneNames.IsValidIndex(BoneIndex) ? BoneNames[BoneIndex] : NAME_None;
}

FTransform USkeleton::GetReferenceBoneTransform(int32 BoneIndex) const
{
	if (!BoneNames.IsValidIndex(BoneIndex))
	{
		return FTransform::Identity;
	}
	FTransform Bone = FTransform::Identity;
	// A named bone without a location sits at the origin.
	if (BoneLocations.IsValidIndex(BoneIndex))
	{
		Bone.SetLocation(BoneLocations[BoneIndex]);
	}
	return Bone;
}

bool USkeleton::AddBone(FName BoneName, const FVector& ComponentLocation)
{
	// A second bone of the same name could not be found by name, since FindBoneIndex stops at the
	// first match.
	if (BoneName.IsNone() || FindBoneIndex(BoneName) != INDEX_NONE)
	{
		return false;
	}
	// Locations stay index for index with the names even when data gave fewer.
	while (BoneLocations.Num() < BoneNames.Num())
	{
		// With 3 names and 1 location, two zeros go in, and the new bone lands at index 3 in both
		// arrays.
		BoneLocations.Add(FVector::ZeroVector);
	}
	BoneNames.Add(BoneName);
	BoneLocations.Add(ComponentLocation);
	return true;
}
