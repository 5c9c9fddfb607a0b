#pragma once

#include "Components/TextWidgetTypes.h"
#include "Fonts/SlateFontInfo.h"
#include "Styling/SlateColor.h"

// A text in a font and colour, with an optional outline (the font's) and
// shadow, justified, wrapped and cut with "…" as set.
class UTextBlock : public UTextLayoutWidget
{
	DECLARE_VANDREL_CLASS(UTextBlock, UTextLayoutWidget)

public:
	UTextBlock();

	FText Text;
	FSlateColor ColorAndOpacity = FSlateColor(FLinearColor::White);
	FSlateFontInfo Font;
	FVector2D ShadowOffset = FVector2D(1.0, 1.0);
	FLinearColor ShadowColorAndOpacity = FLinearColor::Transparent;
	float MinDesiredWidth = 0.0f;
	ETextOverflowPolicy TextOverflowPolicy = ETextOverflowPolicy::Clip;

	// Changes only when the text differs (no new layout for the same words).
	virtual void SetText(FText InText);
	FText GetText() const { return Text; }
	void SetColorAndOpacity(FSlateColor InColorAndOpacity);
	const FSlateColor& GetColorAndOpacity() const { return ColorAndOpacity; }
	void SetOpacity(float InOpacity);
	void SetFont(FSlateFontInfo InFontInfo);
	const FSlateFontInfo& GetFont() const { return Font; }
	void SetShadowOffset(FVector2D InShadowOffset);
	FVector2D GetShadowOffset() const { return ShadowOffset; }
	void SetShadowColorAndOpacity(FLinearColor InShadowColorAndOpacity);
	FLinearColor GetShadowColorAndOpacity() const { return ShadowColorAndOpacity; }
	void SetMinDesiredWidth(float InMinDesiredWidth);
	void SetTextOverflowPolicy(ETextOverflowPolicy InOverflowPolicy);

	FName GetSlateTypeName() const override { return FName(TEXT("STextBlock")); }

protected:
	FVector2D SlateComputeDesiredSize(float LayoutScaleMultiplier) const override;
	int32 SlatePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
	                 const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
	                 const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

private:
	float WrapWidthFor(float AllottedWidth) const;
	// The width layout last gave the text, at which an automatic wrap
	// measures it; and whether that width was given to the words and font
	// shown now: a width that other, shorter words took is no measure of what
	// these need.
	mutable float LastAllottedWidth = 0.0f;
	mutable bool bWidthForTheseWords = false;
};
