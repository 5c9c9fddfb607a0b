#pragma once

#include "Components/Widget.h"
#include "Styling/SlateTypes.h"
#include "Types/SlateEnums.h"

// A bar filled to Percent (0 to 1) in its fill type's direction.
class UProgressBar : public UWidget
{
	DECLARE_VANDREL_CLASS(UProgressBar, UWidget)

public:
	UProgressBar();

	FProgressBarStyle WidgetStyle;
	float Percent = 0.0f;
	EProgressBarFillType::Type BarFillType = EProgressBarFillType::LeftToRight;
	// The fill's colour (the style's fill brush is white, so this is what shows).
	FLinearColor FillColorAndOpacity = FLinearColor(0.05f, 0.35f, 0.9f, 1.0f);

	void SetPercent(float InPercent);
	float GetPercent() const { return Percent; }
	void SetFillColorAndOpacity(FLinearColor InColor);
	void SetBarFillType(EProgressBarFillType::Type InBarFillType);
	void SetWidgetStyle(const FProgressBarStyle& InStyle);

	FName GetSlateTypeName() const override { return FName(TEXT("SProgressBar")); }

protected:
	FVector2D SlateComputeDesiredSize(float LayoutScaleMultiplier) const override;
	int32 SlatePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
	                 const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
	                 const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;
};
