#pragma once

#include "Animation/AnimationAsset.h"

// An animation with a timeline. Asset files set SequenceLength (seconds).
class UAnimSequenceBase : public UAnimationAsset
{
	DECLARE_VANDREL_CLASS(UAnimSequenceBase, UAnimationAsset)

public:
	UAnimSequenceBase() = default;

	float GetPlayLength() const override { return SequenceLength; }
	// Negative lengths are taken as 0.
	void SetPlayLength(float InLength) { SequenceLength = InLength > 0.0f ? InLength : 0.0f; }

protected:
	float SequenceLength = 0.0f;
};
