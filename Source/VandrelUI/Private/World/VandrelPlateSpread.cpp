#include "VandrelPlateSpread.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace VandrelPlateSpread
{
namespace
{
bool Touch(const FSlateRect& A, const FSlateRect& B, float Gap)
{
	return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom + Gap && B.Top < A.Bottom + Gap;
}
} // namespace

TArray<float> Rises(const TArray<FVandrelPlateBox>& Boxes, float Gap)
{
	TArray<float> Out;
	Out.Init(0.0f, Boxes.Num());
	std::vector<int32> Order(static_cast<size_t>(Boxes.Num()));
	std::iota(Order.begin(), Order.end(), 0);
	std::stable_sort(Order.begin(), Order.end(),
	                 [&](int32 A, int32 B) { return Boxes[A].Distance < Boxes[B].Distance; });
	std::vector<FSlateRect> Placed;
	for (const int32 Index : Order)
	{
		FSlateRect Box = Boxes[Index].Box;
		// Each rise clears one plate and can meet another above it; a plate
		// climbs past every placed one at most once.
		for (size_t Pass = 0; Pass <= Placed.size(); ++Pass)
		{
			const auto Hit = std::find_if(Placed.begin(), Placed.end(),
			                              [&](const FSlateRect& Other) { return Touch(Box, Other, Gap); });
			if (Hit == Placed.end())
			{
				break;
			}
			const float Up = Box.Bottom - (Hit->Top - Gap);
			Box.Top -= Up;
			Box.Bottom -= Up;
		}
		Out[Index] = Boxes[Index].Box.Top - Box.Top;
		Placed.push_back(Box);
	}
	return Out;
}

FVector2D AbovePlates(const FVector2D& Point, float Half, const TArray<FSlateRect>& Plates)
{
	FVector2D At = Point;
	// Clearing one plate can put the number on another stood above it.
	for (int32 Pass = 0; Pass <= Plates.Num(); ++Pass)
	{
		bool bMoved = false;
		for (const FSlateRect& Plate : Plates)
		{
			if (At.X >= Plate.Left && At.X <= Plate.Right && At.Y + Half > Plate.Top &&
			    At.Y - Half < Plate.Bottom)
			{
				At.Y = Plate.Top - Half;
				bMoved = true;
			}
		}
		if (!bMoved)
		{
			break;
		}
	}
	return At;
}
} // namespace VandrelPlateSpread
