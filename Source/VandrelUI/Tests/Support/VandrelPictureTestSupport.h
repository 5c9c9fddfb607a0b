#pragma once

// Pictures of the test game's screen as the screenshot event hands them over,
// and the few questions the interface tests ask of their pixels.

#include "Components/Widget.h"
#include "Engine/GameViewportClient.h"
#include "Layout/SlateRect.h"
#include "UnrealClient.h"
#include "VandrelUITestGame.h"

#include <cstdlib>
#include <string>

namespace VandrelPictureTest
{
struct FPicture
{
	int32 Width = 0;
	int32 Height = 0;
	TArray<FColor> Pixels;
	// Transparent black outside the picture, so a box that runs off it counts nothing there.
	FColor At(int32 X, int32 Y) const
	{
		return X >= 0 && Y >= 0 && X < Width && Y < Height ? Pixels[Y * Width + X] : FColor(0, 0, 0, 0);
	}
};

// The next frame's picture, with the interface drawn (any test game that steps frames).
template <typename GameType> FPicture TakePicture(GameType& Game)
{
	FPicture Picture;
	const FDelegateHandle Handle = UGameViewportClient::OnScreenshotCaptured().AddLambda(
	    [&](int32 Width, int32 Height, const TArray<FColor>& Colors)
	    {
		    Picture.Width = Width;
		    Picture.Height = Height;
		    Picture.Pixels = Colors;
	    });
	FScreenshotRequest::RequestScreenshot(true);
	Game.Frame();
	UGameViewportClient::OnScreenshotCaptured().Remove(Handle);
	return Picture;
}

inline bool Near(const FColor& Got, const FColor& Want, int32 Tolerance)
{
	return std::abs(Got.R - Want.R) <= Tolerance && std::abs(Got.G - Want.G) <= Tolerance &&
	       std::abs(Got.B - Want.B) <= Tolerance;
}

inline std::string Describe(const FColor& Colour)
{
	return std::to_string(Colour.R) + "," + std::to_string(Colour.G) + "," + std::to_string(Colour.B);
}

// Where the widget was last laid out, in the picture's pixels.
inline FSlateRect RectOf(const UWidget* Widget)
{
	return Widget->GetCachedGeometry().GetLayoutBoundingRect();
}

inline int32 CountNear(const FPicture& Picture, const FSlateRect& Box, const FColor& Want, int32 Tolerance)
{
	int32 Count = 0;
	for (int32 Y = static_cast<int32>(Box.Top); Y < static_cast<int32>(Box.Bottom); ++Y)
	{
		for (int32 X = static_cast<int32>(Box.Left); X < static_cast<int32>(Box.Right); ++X)
		{
			Count += Near(Picture.At(X, Y), Want, Tolerance) ? 1 : 0;
		}
	}
	return Count;
}

inline int32 CountNear(const FPicture& Picture, const UWidget* Widget, const FColor& Want, int32 Tolerance)
{
	return CountNear(Picture, RectOf(Widget), Want, Tolerance);
}
} // namespace VandrelPictureTest
