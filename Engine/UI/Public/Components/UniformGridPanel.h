#pragma once

#include "Components/PanelWidget.h"
#include "Components/UniformGridSlot.h"

// Children in a grid of equal cells, each as large as the largest child (at
// least the minimum slot size), at its slot's row and column.
class UUniformGridPanel : public UPanelWidget
{
	DECLARE_VANDREL_CLASS(UUniformGridPanel, UPanelWidget)

public:
	// Layout alone: the pointer passes to what lies under it (SelfHitTestInvisible).
	UUniformGridPanel();

	FMargin SlotPadding;
	float MinDesiredSlotWidth = 0.0f;
	float MinDesiredSlotHeight = 0.0f;

	UUniformGridSlot* AddChildToUniformGrid(UWidget* Content, int32 InRow = 0, int32 InColumn = 0);
	void SetSlotPadding(FMargin InSlotPadding);
	FName GetSlateTypeName() const override { return FName(TEXT("SUniformGridPanel")); }

protected:
	UClass* GetSlotClass() const override { return UUniformGridSlot::StaticClass(); }
	FVector2D SlateComputeDesiredSize(float LayoutScaleMultiplier) const override;
	void SlateArrangeChildren(const FGeometry& AllottedGeometry,
	                          FArrangedChildren& ArrangedChildren) const override;
	int32 SlatePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
	                 const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
	                 const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

private:
	void GridSize(int32& OutRows, int32& OutColumns) const;
};
