#pragma once

#include "UObject/Object.h"

class USkeleton;

// The base of every animation asset: the skeleton it was made for. Asset files
// set Skeleton (an object path).
class UAnimationAsset : public UObject
{
	DECLARE_VANDREL_CLASS(UAnimationAsset, UObject)

public:
	UAnimationAsset() = default;

	USkeleton* GetSkeleton() const { return Skeleton; }
	void SetSkeleton(USkeleton* InSkeleton) { Skeleton = InSkeleton; }
	// Seconds; 0 for an asset without a timeline.
	virtual float GetPlayLength() const { return 0.0f; }

private:
	USkeleton* Skeleton = nullptr;
};
