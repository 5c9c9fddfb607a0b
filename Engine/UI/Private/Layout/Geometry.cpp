/*
 * Computes where widgets sit and how they are drawn, from parent to child. Each geometry carries
 * two results: Scale and AbsolutePosition, which follow layout alone, and RenderTransform, which
 * also gathers the render transforms of the widget and its ancestors. MakeRoot starts the chain,
 * MakeChild extends both results by one level, and the bounding rectangles and paint geometries
 * are read from them.
 */
#include "Layout/Geometry.h"

#include "Widgets/SWidget.h"

#include <algorithm>

namespace
{
// All four corners are needed because a rotation can make any of them the outermost. A 40 x 20 box
// turned a quarter clockwise about its origin spans -20 to 0 across and 0 to 40 down.
FSlateRect BoundsOf(const FSlateRenderTransform& Transform, const FVector2D& Size)
{
	const FVector2D Corners[4] = {
	    Transform.TransformPoint(FVector2D(0.0, 0.0)), Transform.TransformPoint(FVector2D(Size.X, 0.0)),
	    Transform.TransformPoint(FVector2D(0.0, Size.Y)), Transform.TransformPoint(Size)};
	double Left = Corners[0].X;
	double Top = Corners[0].Y;
	double Right = Corners[0].X;
	double Bottom = Corners[0].Y;
	for (const FVector2D& Corner : Corners)
	{
		Left = std::min(Left, Corner.X);
		Top = std::min(Top, Corner.Y);
		Right = std::max(Right, Corner.X);
		Bottom = std::max(Bottom, Corner.Y);
	}
	return FSlateRect(static_cast<float>(Left), static_cast<float>(Top), static_cast<float>(Right),
	                  static_cast<float>(Bottom));
}
} // namespace

FSlateRect FPaintGeometry::GetRenderBoundingRect() const
{
	return BoundsOf(Transform, LocalSize);
}

FGeometry::FGeometry(const FVector2D& InLocalSize, const FVector2D& InAbsolutePosition, float InScale)
    : Size(InLocalSize), Scale(InScale), AbsolutePosition(InAbsolutePosition),
      RenderTransform(InScale, InAbsolutePosition)
{
}

FGeometry FGeometry::MakeRoot(const FVector2D& LocalSize, const FSlateLayoutTransform& LayoutTransform)
{
	return FGeometry(LocalSize, LayoutTransform.GetTranslation(), LayoutTransform.GetScale());
}

// Tests in local space, so a rotated widget is hit by its real shape and not its bounding box.
// Edges count as inside, so a point on a shared edge is under both neighbours.
bool FGeometry::IsUnderLocation(const FVector2D& AbsolutePoint) const
{
	const FVector2D Local = AbsoluteToLocal(AbsolutePoint);
	// A little slack for the rounding of transformed points on the edges.
	constexpr double Slack = 1e-6;
	return Local.X >= -Slack && Local.Y >= -Slack && Local.X <= Size.X + Slack && Local.Y <= Size.Y + Slack;
}

// Leaves render transforms out; GetRenderBoundingRect includes them.
FSlateRect FGeometry::GetLayoutBoundingRect() const
{
	return FSlateRect(AbsolutePosition, AbsolutePosition + GetAbsoluteSize());
}

FSlateRect FGeometry::GetRenderBoundingRect() const
{
	return BoundsOf(RenderTransform, Size);
}

FGeometry FGeometry::MakeChild(const FVector2D& LocalSize, const FSlateLayoutTransform& LayoutTransform) const
{
	return MakeChild(LocalSize, LayoutTransform, FSlateRenderTransform(), FVector2D::ZeroVector);
}

FGeometry FGeometry::MakeChild(const FVector2D& LocalSize, const FSlateLayoutTransform& LayoutTransform,
                               const FSlateRenderTransform& ChildRenderTransform,
                               const FVector2D& ChildRenderPivot) const
{
	FGeometry Child;
	Child.Size = LocalSize;
	Child.Scale = Scale * LayoutTransform.GetScale();
	// The offset is in the parent's units, so it takes the parent's scale and not the child's.
	// With a parent at (100, 50) and scale 2, an offset of (10, 5) lands at (120, 60); a child
	// scale of 1.5 makes Scale 3.
	Child.AbsolutePosition = AbsolutePosition + LayoutTransform.GetTranslation() * Scale;
	// The render transform turns about the pivot, then the layout places the
	// child in its parent, then the parent's own accumulated transform applies.
	const FVector2D PivotPoint = ChildRenderPivot * LocalSize;
	// The pivot is a fraction of the size: (0.5, 0.5) on 40 x 20 is the point (20, 10). It is
	// moved to the origin, transformed and moved back, so that point stays in place.
	const FSlateRenderTransform AboutPivot = FSlateRenderTransform(-PivotPoint)
	                                             .Concatenate(ChildRenderTransform)
	                                             .Concatenate(FSlateRenderTransform(PivotPoint));
	Child.RenderTransform =
	    AboutPivot.Concatenate(FSlateRenderTransform(LayoutTransform)).Concatenate(RenderTransform);
	return Child;
}

// Takes the render transform and pivot from the widget itself; a widget without a transform gets
// the identity, for which the pivot makes no difference.
FGeometry FGeometry::MakeChild(const SWidget& Child, const FVector2D& LocalOffset, const FVector2D& LocalSize,
                               float ChildScale) const
{
	const TOptional<FSlateRenderTransform>& ChildTransform = Child.GetRenderTransform();
	return MakeChild(LocalSize, FSlateLayoutTransform(ChildScale, LocalOffset),
	                 ChildTransform.IsSet() ? ChildTransform.GetValue() : FSlateRenderTransform(),
	                 Child.GetRenderTransformPivot());
}

FPaintGeometry FGeometry::ToPaintGeometry() const
{
	return FPaintGeometry(RenderTransform, Size, Scale, AbsolutePosition);
}

FPaintGeometry FGeometry::ToPaintGeometry(const FVector2D& LocalSize,
                                          const FSlateLayoutTransform& LayoutTransform) const
{
	// The painted part has no render transform of its own but still inherits the one gathered in
	// this geometry.
	const FGeometry Child = MakeChild(LocalSize, LayoutTransform);
	return Child.ToPaintGeometry();
}

FPaintGeometry FGeometry::ToPaintGeometry(const FVector2D& LocalOffset, const FVector2D& LocalSize,
                                          float LocalScale) const
{
	return ToPaintGeometry(LocalSize, FSlateLayoutTransform(LocalScale, LocalOffset));
}

// Compares exactly, without tolerance, so a rounding difference in any part makes two geometries
// unequal.
bool FGeometry::operator==(const FGeometry& Other) const
{
	const FSlateRenderTransform& A = RenderTransform;
	const FSlateRenderTransform& B = Other.RenderTransform;
	return Size == Other.Size && Scale == Other.Scale && AbsolutePosition == Other.AbsolutePosition &&
	       A.GetM00() == B.GetM00() && A.GetM01() == B.GetM01() && A.GetM10() == B.GetM10() &&
	       A.GetM11() == B.GetM11() && A.GetTranslation() == B.GetTranslation();
}

FString FGeometry::ToString() const
{
	return FString::Printf(TEXT("[Abs=(%g, %g) Scale=%g Size=(%g, %g)]"), AbsolutePosition.X,
	                       AbsolutePosition.Y, Scale, Size.X, Size.Y);
}
