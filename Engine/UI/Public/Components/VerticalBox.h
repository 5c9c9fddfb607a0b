#pragma once

#include "Components/PanelWidget.h"
#include "Components/VerticalBoxSlot.h"

// Children one after the other from the top down; automatic slots take their desired
// height, fill slots share what is left by their fill values.
class UVerticalBox : public UPanelWidget
{
	DECLARE_VANDREL_CLASS(UVerticalBox, UPanelWidget)

public:
	// Layout alone: the pointer passes to what lies under it (SelfHitTestInvisible).
	UVerticalBox();

	UVerticalBoxSlot* AddChildToVerticalBox(UWidget* Content)
	{
		return Cast<UVerticalBoxSlot>(AddChild(Content));
	}
	FName GetSlateTypeName() const override { return FName(TEXT("SVerticalBox")); }

protected:
	UClass* GetSlotClass() const override { return UVerticalBoxSlot::StaticClass(); }
	FVector2D SlateComputeDesiredSize(float LayoutScaleMultiplier) const override;
	void SlateArrangeChildren(const FGeometry& AllottedGeometry,
	                          FArrangedChildren& ArrangedChildren) const override;
	int32 SlatePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
	                 const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
	                 const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;
};
