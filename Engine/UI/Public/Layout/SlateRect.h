/*
 * Describes a rectangle by its four edges rather than by position and size, so size and centre are
 * computed on request and intersecting takes one max or min per edge. The constructors neither
 * reorder nor check edges, so a rectangle may be inverted or have no area. IsValid tells such a
 * rectangle apart, and IntersectionWith relies on it.
 */
#pragma once

#include "Math/Vector2D.h"

#include <algorithm>

// An axis-aligned rectangle in absolute (pixel) space: left and top inclusive.
struct FSlateRect
{
	// All four edges start equal, so a default rectangle has no area and IsValid() is false.
	float Left = -1.0f;
	float Top = -1.0f;
	float Right = -1.0f;
	float Bottom = -1.0f;

	constexpr FSlateRect() = default;
	constexpr FSlateRect(float InLeft, float InTop, float InRight, float InBottom)
	    : Left(InLeft), Top(InTop), Right(InRight), Bottom(InBottom)
	{
	}
	FSlateRect(const FVector2D& TopLeft, const FVector2D& BottomRight)
	    : Left(static_cast<float>(TopLeft.X)), Top(static_cast<float>(TopLeft.Y)),
	      Right(static_cast<float>(BottomRight.X)), Bottom(static_cast<float>(BottomRight.Y))
	{
	}

	FVector2D GetTopLeft() const { return FVector2D(Left, Top); }
	FVector2D GetBottomRight() const { return FVector2D(Right, Bottom); }
	FVector2D GetSize() const { return FVector2D(Right - Left, Bottom - Top); }
	FVector2D GetCenter() const { return FVector2D((Left + Right) * 0.5f, (Top + Bottom) * 0.5f); }
	// True for a rectangle of positive area.
	bool IsValid() const { return Right > Left && Bottom > Top; }
	// All four edges count as inside: with Right at 10, a point at X = 10 passes.
	bool ContainsPoint(const FVector2D& Point) const
	{
		return Point.X >= Left && Point.X <= Right && Point.Y >= Top && Point.Y <= Bottom;
	}
	// The overlap; an invalid rectangle when there is none.
	FSlateRect IntersectionWith(const FSlateRect& Other) const
	{
		// The inner edge wins on each side: (0, 0, 10, 10) with (5, 5, 20, 20) gives (5, 5, 10,
		// 10).
		FSlateRect Result(std::max(Left, Other.Left), std::max(Top, Other.Top), std::min(Right, Other.Right),
		                  std::min(Bottom, Other.Bottom));
		// Rectangles that only share an edge end up here too, since the overlap has no width or
		// height. Disjoint ones would give inverted edges, so both cases return the same zero
		// rectangle.
		if (!Result.IsValid())
		{
			return FSlateRect(0.0f, 0.0f, 0.0f, 0.0f);
		}
		return Result;
	}
	bool operator==(const FSlateRect& Other) const
	{
		return Left == Other.Left && Top == Other.Top && Right == Other.Right && Bottom == Other.Bottom;
	}
};
