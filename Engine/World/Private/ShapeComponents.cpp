/*
 * Turns box, sphere and capsule components into world-space collision shapes. GetCollisionShapeAt
 * builds the shape from the transform passed in, while the GetScaled getters read the component's
 * current one, so a shape can be asked for at a pose the component does not hold. Both work from
 * the absolute scale, so mirroring a component does not turn its size negative.
 */
#include "Components/BoxComponent.h"
#include "Components/CapsuleComponent.h"
#include "Components/ShapeComponent.h"
#include "Components/SphereComponent.h"
#include "UObject/ClassBuilder.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_VANDREL_CLASS(UShapeComponent, Engine) {}
IMPLEMENT_VANDREL_CLASS(UBoxComponent, Engine) {}
IMPLEMENT_VANDREL_CLASS(USphereComponent, Engine) {}
IMPLEMENT_VANDREL_CLASS(UCapsuleComponent, Engine) {}

namespace
{
using namespace Vandrel::Collision;

void AxesOf(const FQuat& Rotation, FVector (&OutAxes)[3])
{
	OutAxes[0] = Rotation.GetForwardVector();
	OutAxes[1] = Rotation.GetRightVector();
	OutAxes[2] = Rotation.GetUpVector();
}

FVector AbsScale(const FTransform& Transform) { return Transform.GetScale3D().GetAbs(); }
} // namespace

UShapeComponent::UShapeComponent() { SetCollisionProfileName(FName("OverlapAllDynamic")); }

FVector UBoxComponent::GetScaledBoxExtent() const { return BoxExtent * AbsScale(GetComponentTransform()); }

bool UBoxComponent::GetCollisionShapeAt(const FTransform& WorldTransform, FShape& OutShape) const
{
	FBox Box;
	Box.Center = WorldTransform.GetLocation();
	AxesOf(WorldTransform.GetRotation(), Box.Axes);
	// The extent's own sign is dropped here as well, whereas GetScaledBoxExtent keeps it.
	Box.HalfExtent = BoxExtent.GetAbs() * AbsScale(WorldTransform);
	OutShape = Box;
	return true;
}

float USphereComponent::GetScaledSphereRadius() const
{
	// The smallest axis decides, so the sphere stays round: radius 50 at scale (2, 1, 3) gives 50.
	return SphereRadius * static_cast<float>(AbsScale(GetComponentTransform()).GetMin());
}

bool USphereComponent::GetCollisionShapeAt(const FTransform& WorldTransform, FShape& OutShape) const
{
	OutShape = FSphere{WorldTransform.GetLocation(), std::abs(SphereRadius) * AbsScale(WorldTransform).GetMin()};
	return true;
}

void UCapsuleComponent::InitCapsuleSize(float InRadius, float InHalfHeight)
{
	CapsuleRadius = std::max(0.0f, InRadius);
	// Needs the radius clamped first, so that the half height covers the hemispheres: (40, 20) is
	// stored as 40 and 40.
	CapsuleHalfHeight = std::max(CapsuleRadius, InHalfHeight);
}

float UCapsuleComponent::GetScaledCapsuleRadius() const
{
	const FVector Scale = AbsScale(GetComponentTransform());
	return CapsuleRadius * static_cast<float>(std::min(Scale.X, Scale.Y));
}

float UCapsuleComponent::GetScaledCapsuleHalfHeight() const
{
	return CapsuleHalfHeight * static_cast<float>(AbsScale(GetComponentTransform()).Z);
}

float UCapsuleComponent::GetScaledCapsuleHalfHeight_WithoutHemisphere() const
{
	return std::max(0.0f, GetScaledCapsuleHalfHeight() - GetScaledCapsuleRadius());
}

bool UCapsuleComponent::GetCollisionShapeAt(const FTransform& WorldTransform, FShape& OutShape) const
{
	const FVector Scale = AbsScale(WorldTransform);
	FCapsule Capsule;
	Capsule.Center = WorldTransform.GetLocation();
	Capsule.Axis = WorldTransform.GetRotation().GetUpVector();
	Capsule.Radius = CapsuleRadius * std::min(Scale.X, Scale.Y);
	// Scaling can undo the order InitCapsuleSize set up: radius 30 and half height 60 at scale (1,
	// 1, 0.25) give 30 and 15, so the half height is raised to 30.
	Capsule.HalfHeight = std::max(Capsule.Radius, CapsuleHalfHeight * Scale.Z);
	OutShape = Capsule;
	return true;
}
