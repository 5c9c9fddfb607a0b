/*
 * Sizes a sphere by its smallest absolute scale axis, so that nonuniform scale leaves it round.
 */
#include "Components/SphereComponent.h"

#include "UObject/ClassBuilder.h"

#include <cmath>

IMPLEMENT_VANDREL_CLASS(USphereComponent, Engine) {}

float USphereComponent::GetScaledSphereRadius() const
{
	return SphereRadius * static_cast<float>(GetComponentTransform().GetScale3D().GetAbs().GetMin());
}

bool USphereComponent::GetCollisionShapeAt(const FTransform& WorldTransform,
                                           Vandrel::Collision::FShape& OutShape) const
{
	// A negative SphereRadius turns positive for the collision shape, while GetScaledSphereRadius
	// returns it with its sign.
	OutShape = Vandrel::Collision::FSphere{
	    WorldTransform.GetLocation(), std::abs(SphereRadius) * WorldTransform.GetScale3D().GetAbs().GetMin()};
	return true;
}
