#pragma once

// FBoxSphereBounds: an axis-aligned box (origin and half extent) and the
// sphere around it, as meshes report their bounds.

#include "Math/Box.h"
#include "Math/Vector.h"

struct FBoxSphereBounds
{
	FVector Origin = FVector::ZeroVector;
	FVector BoxExtent = FVector::ZeroVector;
	double SphereRadius = 0.0;

	FBoxSphereBounds() = default;
	FBoxSphereBounds(const FVector& InOrigin, const FVector& InBoxExtent, double InSphereRadius)
	    : Origin(InOrigin), BoxExtent(InBoxExtent), SphereRadius(InSphereRadius)
	{
	}
	// The box and the sphere that holds it; an invalid box gives empty bounds.
	explicit FBoxSphereBounds(const FBox& Box)
	{
		if (Box.IsValid)
		{
			Box.GetCenterAndExtents(Origin, BoxExtent);
			SphereRadius = BoxExtent.Size();
		}
	}

	FBox GetBox() const { return FBox(Origin - BoxExtent, Origin + BoxExtent); }
	FVector GetBoxExtrema(bool bMax) const { return bMax ? Origin + BoxExtent : Origin - BoxExtent; }

	bool operator==(const FBoxSphereBounds& Other) const
	{
		return Origin == Other.Origin && BoxExtent == Other.BoxExtent && SphereRadius == Other.SphereRadius;
	}
};
