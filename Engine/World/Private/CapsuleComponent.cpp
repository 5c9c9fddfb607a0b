/*
 * Sizes an upright capsule and scales it for queries and collision. The half height runs from the
 * centre to the tip, hemisphere included, so a valid capsule's is at least its radius.
 */
#include "Components/CapsuleComponent.h"

#include "UObject/ClassBuilder.h"

#include <algorithm>

IMPLEMENT_VANDREL_CLASS(UCapsuleComponent, Engine) {}

namespace
{
FVector AbsScale(const FTransform& Transform)
{
	return Transform.GetScale3D().GetAbs();
}
} // namespace

void UCapsuleComponent::InitCapsuleSize(float InRadius, float InHalfHeight)
{
	CapsuleRadius = std::max(0.0f, InRadius);
	// Uses the radius already clamped above: sizes 50 and 20 give a half height of 50, a sphere.
	CapsuleHalfHeight = std::max(CapsuleRadius, InHalfHeight);
	UpdateBounds();
}

// The world scale alone: a capsule attached to nothing need not make its whole transform.
float UCapsuleComponent::GetScaledCapsuleRadius() const
{
	const FVector Scale = GetComponentScale().GetAbs();
	return CapsuleRadius * static_cast<float>(std::min(Scale.X, Scale.Y));
}

float UCapsuleComponent::GetScaledCapsuleHalfHeight() const
{
	return CapsuleHalfHeight * static_cast<float>(GetComponentScale().GetAbs().Z);
}

float UCapsuleComponent::GetScaledCapsuleHalfHeight_WithoutHemisphere() const
{
	return std::max(0.0f, GetScaledCapsuleHalfHeight() - GetScaledCapsuleRadius());
}

bool UCapsuleComponent::GetCollisionShapeAt(const FTransform& WorldTransform,
                                            Vandrel::Collision::FShape& OutShape) const
{
	const FVector Scale = AbsScale(WorldTransform);
	Vandrel::Collision::FCapsule Capsule;
	Capsule.Center = WorldTransform.GetLocation();
	Capsule.Axis = WorldTransform.GetRotation().GetUpVector();
	Capsule.Radius = CapsuleRadius * std::min(Scale.X, Scale.Y);
	// Uneven scale can break that rule again: radius 34 and half height 88 at Z scale 0.25 give
	// 22, raised here to 34.
	Capsule.HalfHeight = std::max(Capsule.Radius, CapsuleHalfHeight * Scale.Z);
	OutShape = Capsule;
	return true;
}
