/*
 * Stores two corners and a validity flag, and derives centre, extent, size and containment from
 * the corners on demand. The inline size and containment queries do not read IsValid, so test it
 * before relying on their answers.
 */
#pragma once

// FBox: an axis-aligned box. A default box is invalid (holds nothing);
// adding a point makes it valid and grows it.

#include "Math/Vector.h"

struct FBox
{
	FVector Min;
	FVector Max;
	bool IsValid = false;

	FBox() = default;
	// The corners are not sorted, so each InMin component must not exceed its InMax one.
	FBox(const FVector& InMin, const FVector& InMax) : Min(InMin), Max(InMax), IsValid(true) {}
	explicit FBox(EForceInit) {}
	// Extent is half the size: origin 5 and extent 2 span 3 to 7 on an axis.
	static FBox BuildAABB(const FVector& Origin, const FVector& Extent)
	{
		return FBox(Origin - Extent, Origin + Extent);
	}

	FBox& operator+=(const FVector& Point);
	FBox& operator+=(const FBox& Other);
	FBox operator+(const FVector& Point) const { return FBox(*this) += Point; }
	bool operator==(const FBox& Other) const
	{
		return Min == Other.Min && Max == Other.Max && IsValid == Other.IsValid;
	}

	FVector GetCenter() const { return (Min + Max) * 0.5; }
	FVector GetExtent() const { return (Max - Min) * 0.5; }
	FVector GetSize() const { return Max - Min; }
	void GetCenterAndExtents(FVector& Center, FVector& Extents) const
	{
		// Extents comes first because Center is built from it: 2 to 6 gives extent 2, centre 4.
		Extents = GetExtent();
		Center = Min + Extents;
	}
	// Inside with the faces excluded; IsInsideOrOn includes them.
	bool IsInside(const FVector& Point) const
	{
		return Point.X > Min.X && Point.X < Max.X && Point.Y > Min.Y && Point.Y < Max.Y && Point.Z > Min.Z &&
		       Point.Z < Max.Z;
	}
	bool IsInsideOrOn(const FVector& Point) const
	{
		return Point.X >= Min.X && Point.X <= Max.X && Point.Y >= Min.Y && Point.Y <= Max.Y &&
		       Point.Z >= Min.Z && Point.Z <= Max.Z;
	}
	bool Intersect(const FBox& Other) const;
	FBox ExpandBy(double W) const { return FBox(Min - FVector(W), Max + FVector(W)); }
	FBox ShiftBy(const FVector& Offset) const { return FBox(Min + Offset, Max + Offset); }
	FString ToString() const;
};
