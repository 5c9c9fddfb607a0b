#pragma once

#include "Fonts/SlateFontInfo.h"

// The engine's default look.
class FCoreStyle
{
public:
	// The default face (DejaVu Sans) with the typeface ("Regular", "Bold", ...) at Size points.
	static FSlateFontInfo GetDefaultFontStyle(FName TypefaceFontName, float Size);
	static FSlateFontInfo GetDefaultFont() { return GetDefaultFontStyle(FName(TEXT("Regular")), 10.0f); }
};
