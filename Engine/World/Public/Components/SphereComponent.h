#pragma once

#include "Components/ShapeComponent.h"

// A sphere. Its scaled radius uses the smallest of the component's world scale axes.
class USphereComponent : public UShapeComponent
{
	DECLARE_VANDREL_CLASS(USphereComponent, UShapeComponent)

public:
	USphereComponent() = default;

	void InitSphereRadius(float InSphereRadius)
	{
		SphereRadius = InSphereRadius;
		UpdateBounds();
	}
	void SetSphereRadius(float InSphereRadius, bool bUpdateOverlaps = true)
	{
		InitSphereRadius(InSphereRadius);
	}
	float GetUnscaledSphereRadius() const { return SphereRadius; }
	float GetScaledSphereRadius() const;

	bool GetCollisionShapeAt(const FTransform& WorldTransform,
	                         Vandrel::Collision::FShape& OutShape) const override;

private:
	float SphereRadius = 32.0f;
};
