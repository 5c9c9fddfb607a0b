/*
 * Ties a component to a static mesh: changing the mesh refreshes the component's bounds, and the
 * mesh's bounds supply an oriented box for collision. Material queries go to the mesh and give 0
 * or null without one.
 */
#include "Components/StaticMeshComponent.h"

#include "Engine/StaticMesh.h"
#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UStaticMeshComponent, Engine) {}

bool UStaticMeshComponent::SetStaticMesh(UStaticMesh* NewMesh)
{
	if (NewMesh == StaticMesh)
	{
		return false;
	}
	StaticMesh = NewMesh;
	UpdateBounds();
	return true;
}

bool UStaticMeshComponent::GetCollisionShapeAt(const FTransform& WorldTransform,
                                               Vandrel::Collision::FShape& OutShape) const
{
	if (StaticMesh == nullptr)
	{
		return false;
	}
	const FBoxSphereBounds Bounds = StaticMesh->GetBounds();
	Vandrel::Collision::FBox Box;
	// The centre takes the full transform, so a mesh whose bounds are off its origin stays in
	// place when rotated or scaled.
	Box.Center = WorldTransform.TransformPosition(Bounds.Origin);
	const FQuat Rotation = WorldTransform.GetRotation();
	Box.Axes[0] = Rotation.GetForwardVector();
	Box.Axes[1] = Rotation.GetRightVector();
	Box.Axes[2] = Rotation.GetUpVector();
	// Rotation lives in the axes, scale in the extents. The absolute value keeps a mirrored mesh's
	// extents positive: 10 at scale -2 gives 20.
	Box.HalfExtent = Bounds.BoxExtent * WorldTransform.GetScale3D().GetAbs();
	OutShape = Box;
	return true;
}

int32 UStaticMeshComponent::GetMeshMaterialCount() const
{
	return StaticMesh != nullptr ? StaticMesh->GetNumMaterials() : 0;
}

UMaterialInterface* UStaticMeshComponent::GetMeshMaterial(int32 ElementIndex) const
{
	return StaticMesh != nullptr ? StaticMesh->GetMaterial(ElementIndex) : nullptr;
}
