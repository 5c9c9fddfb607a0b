#pragma once

#include "Containers/Array.h"
#include "Math/Color.h"

// A picture in memory: 8-bit sRGB colours with alpha, rows from the top.
struct FSlateImage
{
	int32 Width = 0;
	int32 Height = 0;
	TArray<FColor> Pixels;

	bool IsValid() const { return Width > 0 && Height > 0 && Pixels.Num() == Width * Height; }
	// Transparent black outside the picture.
	FColor GetPixel(int32 X, int32 Y) const
	{
		return X >= 0 && Y >= 0 && X < Width && Y < Height ? Pixels[Y * Width + X] : FColor(0, 0, 0, 0);
	}
	void Reset(int32 InWidth, int32 InHeight, FColor Fill = FColor(0, 0, 0, 255))
	{
		Width = InWidth;
		Height = InHeight;
		Pixels.Reset();
		Pixels.Init(Fill, InWidth * InHeight);
	}
};
