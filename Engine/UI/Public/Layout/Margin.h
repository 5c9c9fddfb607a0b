/*
 * Stores four side widths and derives from them the sums, the top-left offset and the scaled or
 * added copies that box arithmetic needs. The sides are plain floats that nothing clamps, so a
 * negative side passes into the sums as it is. The operators return a new margin and leave their
 * operands unchanged.
 */
#pragma once

#include "Math/Vector2D.h"

// Space around a widget or inside a box, in layout units: the four sides.
struct FMargin
{
	float Left = 0.0f;
	float Top = 0.0f;
	float Right = 0.0f;
	float Bottom = 0.0f;

	constexpr FMargin() = default;
	// Not explicit, so a lone float converts to a margin with four equal sides.
	constexpr FMargin(float Uniform) : Left(Uniform), Top(Uniform), Right(Uniform), Bottom(Uniform) {}
	// FMargin(12, 1.5) sets Left and Right to 12 and Top and Bottom to 1.5, so GetDesiredSize()
	// gives 24 by 3.
	constexpr FMargin(float Horizontal, float Vertical)
	    : Left(Horizontal), Top(Vertical), Right(Horizontal), Bottom(Vertical)
	{
	}
	constexpr FMargin(float InLeft, float InTop, float InRight, float InBottom)
	    : Left(InLeft), Top(InTop), Right(InRight), Bottom(InBottom)
	{
	}

	// Left + Right and Top + Bottom.
	FVector2D GetDesiredSize() const { return FVector2D(Left + Right, Top + Bottom); }
	FVector2D GetTopLeft() const { return FVector2D(Left, Top); }
	float GetTotalSpaceAlongX() const { return Left + Right; }
	float GetTotalSpaceAlongY() const { return Top + Bottom; }

	constexpr FMargin operator*(float Scale) const
	{
		return FMargin(Left * Scale, Top * Scale, Right * Scale, Bottom * Scale);
	}
	constexpr FMargin operator+(const FMargin& Other) const
	{
		return FMargin(Left + Other.Left, Top + Other.Top, Right + Other.Right, Bottom + Other.Bottom);
	}
	constexpr bool operator==(const FMargin& Other) const
	{
		return Left == Other.Left && Top == Other.Top && Right == Other.Right && Bottom == Other.Bottom;
	}
	constexpr bool operator!=(const FMargin& Other) const { return !(*this == Other); }
};
