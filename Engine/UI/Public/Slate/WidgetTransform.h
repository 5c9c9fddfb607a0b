#pragma once

#include "Math/Vector2D.h"
#include "Rendering/SlateRenderTransform.h"

// A widget's render transform as designers set it: scale, then shear (angles
// in degrees), then rotation (degrees, clockwise on the screen), then
// translation (layout units). Applied about the widget's pivot; it moves what is
// drawn and hit-tested, never the layout.
struct FWidgetTransform
{
	FVector2D Translation = FVector2D::ZeroVector;
	FVector2D Scale = FVector2D(1.0, 1.0);
	FVector2D Shear = FVector2D::ZeroVector;
	float Angle = 0.0f;

	FWidgetTransform() = default;
	FWidgetTransform(const FVector2D& InTranslation, const FVector2D& InScale, const FVector2D& InShear,
	                 float InAngle)
	    : Translation(InTranslation), Scale(InScale), Shear(InShear), Angle(InAngle)
	{
	}

	bool IsIdentity() const
	{
		return Translation.IsZero() && Scale == FVector2D(1.0, 1.0) && Shear.IsZero() && Angle == 0.0f;
	}
	FSlateRenderTransform ToSlateRenderTransform() const;
	bool operator==(const FWidgetTransform& Other) const
	{
		return Translation == Other.Translation && Scale == Other.Scale && Shear == Other.Shear &&
		       Angle == Other.Angle;
	}
	bool operator!=(const FWidgetTransform& Other) const { return !(*this == Other); }
};
