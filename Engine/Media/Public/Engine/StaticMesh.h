#pragma once

#include "Containers/Array.h"
#include "Math/BoxSphereBounds.h"
#include "UObject/Object.h"

class UMaterialInterface;

// A static mesh asset: its bounds (which also stand for its simple collision)
// and its material slots. Asset files set BoundsOrigin and BoundsExtent (the
// box's centre and half size) and Materials (object paths).
class UStaticMesh : public UObject
{
	DECLARE_VANDREL_CLASS(UStaticMesh, UObject)

public:
	UStaticMesh() = default;

	FBoxSphereBounds GetBounds() const;
	FBox GetBoundingBox() const { return GetBounds().GetBox(); }
	void SetBounds(const FBoxSphereBounds& InBounds);

	int32 GetNumMaterials() const { return Materials.Num(); }
	UMaterialInterface* GetMaterial(int32 MaterialIndex) const;
	void SetMaterials(const TArray<UMaterialInterface*>& InMaterials) { Materials = InMaterials; }

private:
	FVector BoundsOrigin = FVector::ZeroVector;
	FVector BoundsExtent = FVector::ZeroVector;
	TArray<UMaterialInterface*> Materials;
};
