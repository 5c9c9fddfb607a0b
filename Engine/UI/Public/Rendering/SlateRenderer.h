#pragma once

// Draws what painting recorded: cairo for boxes, lines and images, pango for
// text, and the stand-in renderer for the game's view of its world. One per
// application; the font measure it hands out is the one layout uses.

#include "Fonts/FontMeasure.h"
#include "Math/IntPoint.h"
#include "Rendering/DrawElements.h"
#include "Rendering/SlateImage.h"
#include "Templates/SharedPointer.h"

#include <memory>

typedef struct _cairo_surface cairo_surface_t;

class FSlateRenderer
{
public:
	FSlateRenderer();
	~FSlateRenderer();

	TSharedRef<FSlateFontMeasure> GetFontMeasureService() const { return FontMeasure; }

	// Draws Elements into a picture of Size: black, the game view where a
	// viewport element asks for it, then (with bShowUI) every other element by layer.
	void DrawElements(const FSlateWindowElementList& Elements, const FIntPoint& Size, bool bShowUI,
	                  FSlateImage& OutImage) const;

private:
	TSharedRef<FSlateFontMeasure> FontMeasure;
	mutable cairo_surface_t* Canvas = nullptr;
};
