#pragma once

#include "Math/Vector2D.h"

// Where a child of a canvas is pinned in its parent, as fractions of the
// parent's size: a point (Minimum == Maximum) or a stretch between two.
struct FAnchors
{
	FVector2D Minimum = FVector2D::ZeroVector;
	FVector2D Maximum = FVector2D::ZeroVector;

	FAnchors() = default;
	explicit FAnchors(float UnifiedAnchor)
	    : Minimum(UnifiedAnchor, UnifiedAnchor), Maximum(UnifiedAnchor, UnifiedAnchor)
	{
	}
	FAnchors(float Horizontal, float Vertical) : Minimum(Horizontal, Vertical), Maximum(Horizontal, Vertical)
	{
	}
	FAnchors(float MinX, float MinY, float MaxX, float MaxY) : Minimum(MinX, MinY), Maximum(MaxX, MaxY) {}

	bool IsStretchedHorizontal() const { return Minimum.X != Maximum.X; }
	bool IsStretchedVertical() const { return Minimum.Y != Maximum.Y; }
	bool operator==(const FAnchors& Other) const
	{
		return Minimum == Other.Minimum && Maximum == Other.Maximum;
	}
	bool operator!=(const FAnchors& Other) const { return !(*this == Other); }
};
