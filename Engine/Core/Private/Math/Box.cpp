/*
 * Grows an axis-aligned box around points or other boxes and tests overlap; IsValid tells whether
 * Min and Max hold anything yet.
 */
#include "Math/Box.h"

FBox& FBox::operator+=(const FVector& Point)
{
	if (IsValid)
	{
		Min = {FMath::Min(Min.X, Point.X), FMath::Min(Min.Y, Point.Y), FMath::Min(Min.Z, Point.Z)};
		Max = {FMath::Max(Max.X, Point.X), FMath::Max(Max.Y, Point.Y), FMath::Max(Max.Z, Point.Z)};
	}
	else
	{
		// The first point replaces both corners, so earlier contents cannot stretch the box.
		Min = Max = Point;
		IsValid = true;
	}
	return *this;
}

FBox& FBox::operator+=(const FBox& Other)
{
	if (Other.IsValid)
	{
		*this += Other.Min;
		*this += Other.Max;
	}
	return *this;
}

bool FBox::Intersect(const FBox& Other) const
{
	if (!IsValid || !Other.IsValid)
	{
		return false;
	}
	// Touching counts as overlap: 0..1 and 1..2 meet because 1 > 1 is false.
	return !(Min.X > Other.Max.X || Other.Min.X > Max.X || Min.Y > Other.Max.Y || Other.Min.Y > Max.Y ||
	         Min.Z > Other.Max.Z || Other.Min.Z > Max.Z);
}

FString FBox::ToString() const
{
	return FString::Printf(u"IsValid=%s, Min=(%s), Max=(%s)", IsValid ? u"true" : u"false", *Min.ToString(),
	                       *Max.ToString());
}
