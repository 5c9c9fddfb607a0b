#pragma once

#include "Layout/SlateRect.h"
#include "Math/Vector2D.h"
#include "Rendering/SlateLayoutTransform.h"
#include "Rendering/SlateRenderTransform.h"

class SWidget;

// Where something is drawn: the local size and the transform from local space
// to absolute (pixel) space, as draw elements carry it.
struct FPaintGeometry
{
	FPaintGeometry() = default;
	FPaintGeometry(const FSlateRenderTransform& InTransform, const FVector2D& InLocalSize, float InScale,
	               const FVector2D& InAbsolutePosition)
	    : DrawPosition(InAbsolutePosition), DrawSize(InLocalSize * InScale), DrawScale(InScale),
	      LocalSize(InLocalSize), Transform(InTransform)
	{
	}

	// The layout's absolute top left, size and scale (render transforms left out).
	FVector2D DrawPosition = FVector2D::ZeroVector;
	FVector2D DrawSize = FVector2D::ZeroVector;
	float DrawScale = 1.0f;

	const FVector2D& GetLocalSize() const { return LocalSize; }
	const FSlateRenderTransform& GetAccumulatedRenderTransform() const { return Transform; }
	// The four corners in absolute space, bounded.
	FSlateRect GetRenderBoundingRect() const;

private:
	FVector2D LocalSize = FVector2D::ZeroVector;
	FSlateRenderTransform Transform;
};

// A widget's place as layout gave it: its local size, the layout transform to
// absolute space (scale and position, what GetAbsolutePosition reports) and the
// accumulated render transform (layout plus every render transform above and
// on the widget, what hit-testing and drawing use).
class FGeometry
{
public:
	FGeometry() = default;
	// A root: a box of LocalSize at AbsolutePosition, at Scale pixels per unit.
	FGeometry(const FVector2D& InLocalSize, const FVector2D& InAbsolutePosition, float InScale = 1.0f);
	static FGeometry MakeRoot(const FVector2D& LocalSize, const FSlateLayoutTransform& LayoutTransform);

	const FVector2D& GetLocalSize() const { return Size; }
	// The layout's absolute top left and size, in pixels.
	const FVector2D& GetAbsolutePosition() const { return AbsolutePosition; }
	FVector2D GetAbsoluteSize() const { return Size * Scale; }
	float GetAccumulatedLayoutScale() const { return Scale; }
	FSlateLayoutTransform GetAccumulatedLayoutTransform() const
	{
		return FSlateLayoutTransform(Scale, AbsolutePosition);
	}
	const FSlateRenderTransform& GetAccumulatedRenderTransform() const { return RenderTransform; }

	FVector2D LocalToAbsolute(const FVector2D& LocalPoint) const
	{
		return RenderTransform.TransformPoint(LocalPoint);
	}
	FVector2D AbsoluteToLocal(const FVector2D& AbsolutePoint) const
	{
		return RenderTransform.Inverse().TransformPoint(AbsolutePoint);
	}
	// Whether the absolute point lies on the widget (its edges count).
	bool IsUnderLocation(const FVector2D& AbsolutePoint) const;
	// The layout's absolute rectangle, and the bounds of the drawn (transformed) box.
	FSlateRect GetLayoutBoundingRect() const;
	FSlateRect GetRenderBoundingRect() const;

	// A child box at LocalOffset of LocalSize in this widget's space, scaled by
	// ChildScale; with a child widget, its render transform about its pivot too.
	FGeometry MakeChild(const FVector2D& LocalSize, const FSlateLayoutTransform& LayoutTransform) const;
	FGeometry MakeChild(const FVector2D& LocalSize, const FSlateLayoutTransform& LayoutTransform,
	                    const FSlateRenderTransform& ChildRenderTransform,
	                    const FVector2D& ChildRenderPivot) const;
	FGeometry MakeChild(const SWidget& Child, const FVector2D& LocalOffset, const FVector2D& LocalSize,
	                    float ChildScale = 1.0f) const;

	FPaintGeometry ToPaintGeometry() const;
	// A box at Offset of LocalSize inside this widget, for drawing.
	FPaintGeometry ToPaintGeometry(const FVector2D& LocalSize,
	                               const FSlateLayoutTransform& LayoutTransform) const;
	FPaintGeometry ToPaintGeometry(const FVector2D& LocalOffset, const FVector2D& LocalSize,
	                               float LocalScale = 1.0f) const;

	bool operator==(const FGeometry& Other) const;
	bool operator!=(const FGeometry& Other) const { return !(*this == Other); }
	FString ToString() const;

	// The local size as the engine spells the member.
	FVector2D Size = FVector2D::ZeroVector;

private:
	float Scale = 1.0f;
	FVector2D AbsolutePosition = FVector2D::ZeroVector;
	FSlateRenderTransform RenderTransform;
};
