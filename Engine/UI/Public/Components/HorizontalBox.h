#pragma once

#include "Components/HorizontalBoxSlot.h"
#include "Components/PanelWidget.h"

// Children one after the other from left to right; automatic slots take their desired
// width, fill slots share what is left by their fill values.
class UHorizontalBox : public UPanelWidget
{
	DECLARE_VANDREL_CLASS(UHorizontalBox, UPanelWidget)

public:
	// Layout alone: the pointer passes to what lies under it (SelfHitTestInvisible).
	UHorizontalBox();

	UHorizontalBoxSlot* AddChildToHorizontalBox(UWidget* Content)
	{
		return Cast<UHorizontalBoxSlot>(AddChild(Content));
	}
	FName GetSlateTypeName() const override { return FName(TEXT("SHorizontalBox")); }

protected:
	UClass* GetSlotClass() const override { return UHorizontalBoxSlot::StaticClass(); }
	FVector2D SlateComputeDesiredSize(float LayoutScaleMultiplier) const override;
	void SlateArrangeChildren(const FGeometry& AllottedGeometry,
	                          FArrangedChildren& ArrangedChildren) const override;
	int32 SlatePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
	                 const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
	                 const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;
};
