/*
 * Turns the box's extent and a transform into an oriented box for collision, with the rotation in
 * the axes and the scale in the half extent.
 */
#include "Components/BoxComponent.h"

#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UBoxComponent, Engine) {}

FVector UBoxComponent::GetScaledBoxExtent() const
{
	return BoxExtent * GetComponentTransform().GetScale3D().GetAbs();
}

bool UBoxComponent::GetCollisionShapeAt(const FTransform& WorldTransform,
                                        Vandrel::Collision::FShape& OutShape) const
{
	Vandrel::Collision::FBox Box;
	Box.Center = WorldTransform.GetLocation();
	const FQuat Rotation = WorldTransform.GetRotation();
	Box.Axes[0] = Rotation.GetForwardVector();
	Box.Axes[1] = Rotation.GetRightVector();
	Box.Axes[2] = Rotation.GetUpVector();
	// Mirroring must not give a negative size: extent 50 at scale -2 becomes 100.
	Box.HalfExtent = BoxExtent.GetAbs() * WorldTransform.GetScale3D().GetAbs();
	OutShape = Box;
	return true;
}
