/*
 * Defines the ready-made rule sets for attaching and detaching: keep the relative transform, keep
 * the world transform, or snap to the target with or without its scale.
 */
#include "Engine/EngineTypes.h"

const FAttachmentTransformRules
    FAttachmentTransformRules::KeepRelativeTransform(EAttachmentRule::KeepRelative, false);
const FAttachmentTransformRules FAttachmentTransformRules::KeepWorldTransform(EAttachmentRule::KeepWorld,
                                                                              false);
const FAttachmentTransformRules
    FAttachmentTransformRules::SnapToTargetIncludingScale(EAttachmentRule::SnapToTarget, false);
// The constructor sets one rule for all parts, so the scale is changed afterwards: location and
// rotation snap, while scale keeps its world value.
const FAttachmentTransformRules FAttachmentTransformRules::SnapToTargetNotIncludingScale = []
{
	FAttachmentTransformRules Rules(EAttachmentRule::SnapToTarget, false);
	Rules.ScaleRule = EAttachmentRule::KeepWorld;
	return Rules;
}();

const FDetachmentTransformRules
    FDetachmentTransformRules::KeepRelativeTransform(EDetachmentRule::KeepRelative, true);
const FDetachmentTransformRules FDetachmentTransformRules::KeepWorldTransform(EDetachmentRule::KeepWorld,
                                                                              true);
