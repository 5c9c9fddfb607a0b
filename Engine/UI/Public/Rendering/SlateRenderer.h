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

// The colour-vision filters the player can ask for.
enum class EColorVisionDeficiency : uint8
{
	NormalVision,
	Deuteranope,
	Protanope,
	Tritanope,
};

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

	// The colour-vision filter, its severity in steps of 0 … 10, applied to
	// every picture drawn after it is set (see FilterColourVision).
	void SetColorVisionDeficiencyType(EColorVisionDeficiency Type, int32 Severity, bool bCorrectDeficiency,
	                                  bool bShowCorrectionWithDeficiency);
	// One colour through the filter, in linear light: the deficiency's
	// simulation (Machado, Oliveira and Fernandes, 2009, at full severity)
	// blended with no change by Severity / 10; with bCorrect, the colour plus
	// the error the simulation makes shifted onto the channels that are still
	// seen, and that shown through the simulation with bShowCorrection. Normal
	// vision or a severity of 0 returns the colour as it was.
	static FColor FilterColourVision(const FColor& Colour, EColorVisionDeficiency Type, int32 Severity,
	                                 bool bCorrect, bool bShowCorrection);
	EColorVisionDeficiency GetColorVisionDeficiency() const { return VisionType; }
	int32 GetColorVisionDeficiencySeverity() const { return VisionSeverity; }
	bool GetColorVisionCorrection() const { return bVisionCorrect; }
	bool GetColorVisionShowsCorrectionWithDeficiency() const { return bVisionShowCorrection; }

private:
	EColorVisionDeficiency VisionType = EColorVisionDeficiency::NormalVision;
	int32 VisionSeverity = 0;
	bool bVisionCorrect = false;
	bool bVisionShowCorrection = false;
	TSharedRef<FSlateFontMeasure> FontMeasure;
	mutable cairo_surface_t* Canvas = nullptr;
};
