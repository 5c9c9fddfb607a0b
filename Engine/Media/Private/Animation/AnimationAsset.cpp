/*
 * Registers the animation asset classes and exposes the skeleton and sequence length as named
 * properties; both base classes are marked abstract, and UAnimSequence adds nothing of its own.
 */
#include "Animation/AnimationAsset.h"

#include "Animation/AnimSequence.h"
#include "Animation/AnimSequenceBase.h"
#include "Animation/Skeleton.h"
#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UAnimationAsset, Engine)
{
	Class.Abstract().Property(TEXT("Skeleton"), &UAnimationAsset::Skeleton, CPF_None);
}

IMPLEMENT_VANDREL_CLASS(UAnimSequenceBase, Engine)
{
	Class.Abstract().Property(TEXT("SequenceLength"), &UAnimSequenceBase::SequenceLength, CPF_None);
}

IMPLEMENT_VANDREL_CLASS(UAnimSequence, Engine) {}
