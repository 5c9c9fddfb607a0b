#pragma once

// The check box's Slate face: an outlined square or circle with a tick inside
// when ticked, measured and painted in code (no texture, brush or font). It is
// the interface's one hand-written leaf widget; UVandrelTickMark places it and
// copies its properties in. Game thread only.

#include "CoreTypes.h"
#include "Math/Color.h"
#include "UObject/Enum.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SLeafWidget.h"

enum class EVandrelTickShape : uint8
{
	Box = 0,
	Circle = 1,
};
VANDREL_ENUM_NAMES(EVandrelTickShape, Box, Circle);

class SVandrelTickMark : public SLeafWidget
{
public:
	SLATE_BEGIN_ARGS(SVandrelTickMark) {}
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	// The square of side min(w, h) centred in the allotted box: the outline on
	// LayerId, the tick (when ticked) on the next layer, both inks' alpha times
	// the style's tint alpha. Returns the last layer drawn on.
	int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
	              FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
	              bool bParentEnabled) const override;
	FName GetType() const override { return FName(TEXT("SVandrelTickMark")); }

	bool bTicked = false;
	EVandrelTickShape Shape = EVandrelTickShape::Box;
	FLinearColor Ink = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
	FLinearColor TickInk = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
	float Size = 16.0f; // desired width and height; the paint fills what it is given

protected:
	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
};
