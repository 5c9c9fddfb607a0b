#pragma once

#include "Math/Vector2D.h"

// Layout's own transform: a uniform scale, then a translation. A point P of a
// child's space lands at P * Scale + Translation in its parent's.
class FSlateLayoutTransform
{
public:
	FSlateLayoutTransform() = default;
	explicit FSlateLayoutTransform(const FVector2D& InTranslation) : Translation(InTranslation) {}
	explicit FSlateLayoutTransform(float InScale, const FVector2D& InTranslation = FVector2D::ZeroVector)
	    : Scale(InScale), Translation(InTranslation)
	{
	}

	float GetScale() const { return Scale; }
	const FVector2D& GetTranslation() const { return Translation; }
	FVector2D TransformPoint(const FVector2D& Point) const { return Point * Scale + Translation; }
	FVector2D TransformVector(const FVector2D& Vector) const { return Vector * Scale; }
	FSlateLayoutTransform Inverse() const
	{
		return FSlateLayoutTransform(1.0f / Scale, Translation * (-1.0 / Scale));
	}
	// This transform, then Other.
	FSlateLayoutTransform Concatenate(const FSlateLayoutTransform& Other) const
	{
		return FSlateLayoutTransform(Scale * Other.Scale, Other.TransformPoint(Translation));
	}

private:
	float Scale = 1.0f;
	FVector2D Translation = FVector2D::ZeroVector;
};
