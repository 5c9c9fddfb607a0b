#pragma once

#include "Components/OverlaySlot.h"
#include "Components/PanelWidget.h"

// Children stacked over one another in the same space, each painted above the last.
class UOverlay : public UPanelWidget
{
	DECLARE_VANDREL_CLASS(UOverlay, UPanelWidget)

public:
	// Layout alone: the pointer passes to what lies under it (SelfHitTestInvisible).
	UOverlay();

	UOverlaySlot* AddChildToOverlay(UWidget* Content) { return Cast<UOverlaySlot>(AddChild(Content)); }
	FName GetSlateTypeName() const override { return FName(TEXT("SOverlay")); }

protected:
	UClass* GetSlotClass() const override { return UOverlaySlot::StaticClass(); }
	FVector2D SlateComputeDesiredSize(float LayoutScaleMultiplier) const override;
	void SlateArrangeChildren(const FGeometry& AllottedGeometry,
	                          FArrangedChildren& ArrangedChildren) const override;
	int32 SlatePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
	                 const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
	                 const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;
};
