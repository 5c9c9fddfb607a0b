#pragma once

#include "Components/MeshComponent.h"

class UStaticMesh;

// A component that wears a static mesh. Its simple collision is the mesh's
// bounding box under the component's transform; without a mesh it has none.
class UStaticMeshComponent : public UMeshComponent
{
	DECLARE_VANDREL_CLASS(UStaticMeshComponent, UMeshComponent)

public:
	UStaticMeshComponent() = default;

	// Null clears the mesh. False when the component already wears NewMesh.
	virtual bool SetStaticMesh(UStaticMesh* NewMesh);
	UStaticMesh* GetStaticMesh() const { return StaticMesh; }

	bool GetCollisionShapeAt(const FTransform& WorldTransform,
	                         Vandrel::Collision::FShape& OutShape) const override;

protected:
	int32 GetMeshMaterialCount() const override;
	UMaterialInterface* GetMeshMaterial(int32 ElementIndex) const override;

private:
	UStaticMesh* StaticMesh = nullptr;
};
