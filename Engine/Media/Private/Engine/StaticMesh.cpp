/*
 * Holds a static mesh's bounds and materials; the bounds are kept as origin and box extent, and
 * the sphere is worked out on reading.
 */
#include "Engine/StaticMesh.h"

#include "Materials/MaterialInterface.h"
#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UStaticMesh, Engine)
{
	Class.Property(TEXT("BoundsOrigin"), &UStaticMesh::BoundsOrigin, CPF_None)
	    .Property(TEXT("BoundsExtent"), &UStaticMesh::BoundsExtent, CPF_None)
	    .Property(TEXT("Materials"), &UStaticMesh::Materials, CPF_None);
}

FBoxSphereBounds UStaticMesh::GetBounds() const
{
	// Stored extents can be negative when they come in through the property, so the sign is
	// dropped here too. Extents -3, 4, 12 give a radius of 13.
	const FVector Extent = BoundsExtent.GetAbs();
	return FBoxSphereBounds(BoundsOrigin, Extent, Extent.Size());
}

void UStaticMesh::SetBounds(const FBoxSphereBounds& InBounds)
{
	BoundsOrigin = InBounds.Origin;
	BoundsExtent = InBounds.BoxExtent.GetAbs();
}

UMaterialInterface* UStaticMesh::GetMaterial(int32 MaterialIndex) const
{
	return Materials.IsValidIndex(MaterialIndex) ? Materials[MaterialIndex] : nullptr;
}
