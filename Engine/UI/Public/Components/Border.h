/*
 * Draws a background brush behind a single child and places that child by padding and alignment.
 * The layout settings are held both here and in the child's UBorderSlot, so the setters on the two
 * sides work as a pair. Sizing, arranging and painting are const overrides that work from these
 * fields.
 */
#pragma once

#include "Components/BorderSlot.h"
#include "Components/PanelWidget.h"
#include "Styling/SlateBrush.h"

// A brush behind one child: the background (tinted by BrushColor) fills the
// border; the content sits inside the padding at the content alignment.
class UBorder : public UContentWidget
{
	DECLARE_VANDREL_CLASS(UBorder, UContentWidget)

public:
	UBorder();

	FSlateBrush Background;
	FLinearColor BrushColor = FLinearColor::White;
	FLinearColor ContentColorAndOpacity = FLinearColor::White;
	// Two-argument margin: 4 on the left and right, 2 on the top and bottom, so by default 8 units
	// of width and 4 of height go to padding.
	FMargin Padding = FMargin(4.0f, 2.0f);
	EHorizontalAlignment HorizontalAlignment = HAlign_Fill;
	EVerticalAlignment VerticalAlignment = VAlign_Fill;
	FVector2D DesiredSizeScale = FVector2D(1.0, 1.0);

	void SetBrush(const FSlateBrush& InBrush);
	void SetBrushFromTexture(class UTexture2D* Texture);
	void SetBrushFromMaterial(class UMaterialInterface* Material);
	const FSlateBrush& GetBrush() const { return Background; }
	void SetBrushColor(FLinearColor InBrushColor);
	FLinearColor GetBrushColor() const { return BrushColor; }
	void SetContentColorAndOpacity(FLinearColor InContentColorAndOpacity);
	void SetPadding(FMargin InPadding);
	FMargin GetPadding() const { return Padding; }
	void SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment);
	void SetVerticalAlignment(EVerticalAlignment InVerticalAlignment);

	FName GetSlateTypeName() const override { return FName(TEXT("SBorder")); }

protected:
	// UBorderSlot redeclares the non-virtual setters of UAlignedSlot, so only calls made through
	// the UBorderSlot type reach the versions tied to the border.
	UClass* GetSlotClass() const override { return UBorderSlot::StaticClass(); }
	void OnSlotAdded(UPanelSlot* InSlot) override;
	FVector2D SlateComputeDesiredSize(float LayoutScaleMultiplier) const override;
	void SlateArrangeChildren(const FGeometry& AllottedGeometry,
	                          FArrangedChildren& ArrangedChildren) const override;
	int32 SlatePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
	                 const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
	                 const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;
};
