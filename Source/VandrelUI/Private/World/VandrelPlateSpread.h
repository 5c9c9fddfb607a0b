#pragma once

// Plates that would stand on one another are stood apart: the plate of the
// nearest actor keeps its place, and each farther one that would cover a
// plate already placed rises until it clears it. Pure; screen pixels.

#include "Containers/Array.h"
#include "Layout/SlateRect.h"
#include "Math/Vector2D.h"

struct FVandrelPlateBox
{
	// Where the plate would be drawn, with nothing moved.
	FSlateRect Box;
	// Its actor's distance from the camera.
	double Distance = 0.0;
};

namespace VandrelPlateSpread
{
// How far each plate of Boxes rises (0 or more, in pixels, same order), so
// that no two are closer than Gap.
TArray<float> Rises(const TArray<FVandrelPlateBox>& Boxes, float Gap);
// A number whose base is Point rises from above any of Plates that it would
// cover, Half its height clear of the plate's top.
FVector2D AbovePlates(const FVector2D& Point, float Half, const TArray<FSlateRect>& Plates);
} // namespace VandrelPlateSpread
