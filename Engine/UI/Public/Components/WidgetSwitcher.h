#pragma once

#include "Components/OverlaySlot.h"
#include "Components/PanelWidget.h"

class UWidgetSwitcherSlot : public UOverlaySlot
{
	DECLARE_VANDREL_CLASS(UWidgetSwitcherSlot, UOverlaySlot)

public:
	UWidgetSwitcherSlot();
};

// Pages in one space of which one shows: only the active child is measured,
// laid out, painted and hit. The others stay its children, unseen.
class UWidgetSwitcher : public UPanelWidget
{
	DECLARE_VANDREL_CLASS(UWidgetSwitcher, UPanelWidget)

public:
	UWidgetSwitcher();

	int32 ActiveWidgetIndex = 0;

	int32 GetNumWidgets() const { return GetChildrenCount(); }
	int32 GetActiveWidgetIndex() const { return ActiveWidgetIndex; }
	// Clamped to the pages there are (0 without any).
	void SetActiveWidgetIndex(int32 Index);
	UWidget* GetActiveWidget() const;
	FName GetSlateTypeName() const override { return FName(TEXT("SWidgetSwitcher")); }

protected:
	UClass* GetSlotClass() const override { return UWidgetSwitcherSlot::StaticClass(); }
	FVector2D SlateComputeDesiredSize(float LayoutScaleMultiplier) const override;
	void SlateArrangeChildren(const FGeometry& AllottedGeometry,
	                          FArrangedChildren& ArrangedChildren) const override;
	int32 SlatePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
	                 const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
	                 const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

private:
	const UWidgetSwitcherSlot* ActiveSlot() const;
};
