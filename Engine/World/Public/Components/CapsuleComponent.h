#pragma once

#include "Components/ShapeComponent.h"

// An upright capsule along the component's local Z. The half height runs from
// the centre to the tip of a cap, so it is never less than the radius.
//
// Scaled sizes follow the game's rules: the scaled radius is the radius times
// the smaller of the X and Y world scales, and the scaled half height is the
// half height times the Z world scale.
class UCapsuleComponent : public UShapeComponent
{
	DECLARE_VANDREL_CLASS(UCapsuleComponent, UShapeComponent)

public:
	UCapsuleComponent() = default;

	void InitCapsuleSize(float InRadius, float InHalfHeight);
	void SetCapsuleSize(float InRadius, float InHalfHeight, bool bUpdateOverlaps = true)
	{
		InitCapsuleSize(InRadius, InHalfHeight);
	}
	void SetCapsuleRadius(float Radius, bool bUpdateOverlaps = true)
	{
		InitCapsuleSize(Radius, CapsuleHalfHeight);
	}
	void SetCapsuleHalfHeight(float HalfHeight, bool bUpdateOverlaps = true)
	{
		InitCapsuleSize(CapsuleRadius, HalfHeight);
	}

	float GetUnscaledCapsuleRadius() const { return CapsuleRadius; }
	float GetUnscaledCapsuleHalfHeight() const { return CapsuleHalfHeight; }
	void GetUnscaledCapsuleSize(float& OutRadius, float& OutHalfHeight) const
	{
		OutRadius = CapsuleRadius;
		OutHalfHeight = CapsuleHalfHeight;
	}
	float GetScaledCapsuleRadius() const;
	float GetScaledCapsuleHalfHeight() const;
	void GetScaledCapsuleSize(float& OutRadius, float& OutHalfHeight) const
	{
		OutRadius = GetScaledCapsuleRadius();
		OutHalfHeight = GetScaledCapsuleHalfHeight();
	}
	float GetScaledCapsuleHalfHeight_WithoutHemisphere() const;

	bool GetCollisionShapeAt(const FTransform& WorldTransform,
	                         Vandrel::Collision::FShape& OutShape) const override;

private:
	float CapsuleRadius = 22.0f;
	float CapsuleHalfHeight = 44.0f;
};
