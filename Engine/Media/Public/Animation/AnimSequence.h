/*
 * Gives clips a class of their own, with length and skeleton inherited.
 */
#pragma once

#include "Animation/AnimSequenceBase.h"

// An animation clip.
class UAnimSequence : public UAnimSequenceBase
{
	DECLARE_VANDREL_CLASS(UAnimSequence, UAnimSequenceBase)

public:
	UAnimSequence() = default;
};
