#pragma once

#include "Components/ShapeComponent.h"

// A box, BoxExtent being half its size along each local axis before scale.
class UBoxComponent : public UShapeComponent
{
	DECLARE_VANDREL_CLASS(UBoxComponent, UShapeComponent)

public:
	UBoxComponent() = default;

	void InitBoxExtent(const FVector& InBoxExtent)
	{
		BoxExtent = InBoxExtent;
		UpdateBounds();
	}
	void SetBoxExtent(const FVector& InBoxExtent, bool bUpdateOverlaps = true) { InitBoxExtent(InBoxExtent); }
	FVector GetUnscaledBoxExtent() const { return BoxExtent; }
	// The extent times the component's world scale, per axis.
	FVector GetScaledBoxExtent() const;

	bool GetCollisionShapeAt(const FTransform& WorldTransform,
	                         Vandrel::Collision::FShape& OutShape) const override;

private:
	FVector BoxExtent = FVector(32.0, 32.0, 32.0);
};
