#pragma once

#include "Components/CanvasPanelSlot.h"
#include "Components/PanelWidget.h"

// Children placed by anchors and offsets (see UCanvasPanelSlot), painted in
// z-order, each above the last.
class UCanvasPanel : public UPanelWidget
{
	DECLARE_VANDREL_CLASS(UCanvasPanel, UPanelWidget)

public:
	// Layout alone: the pointer passes to what lies under it (SelfHitTestInvisible).
	UCanvasPanel();

	UCanvasPanelSlot* AddChildToCanvas(UWidget* Content) { return Cast<UCanvasPanelSlot>(AddChild(Content)); }
	FName GetSlateTypeName() const override { return FName(TEXT("SConstraintCanvas")); }

protected:
	UClass* GetSlotClass() const override { return UCanvasPanelSlot::StaticClass(); }
	FVector2D SlateComputeDesiredSize(float LayoutScaleMultiplier) const override;
	void SlateArrangeChildren(const FGeometry& AllottedGeometry,
	                          FArrangedChildren& ArrangedChildren) const override;
	int32 SlatePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
	                 const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
	                 const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;
};

namespace UE::Slate::Layout
{
// A canvas child: its anchors, offsets and alignment in a parent of ParentSize.
void ArrangeCanvasChild(const FVector2D& ParentSize, const FAnchors& Anchors, const FMargin& Offsets,
                        const FVector2D& Alignment, bool bAutoSize, const FVector2D& ChildDesired,
                        FVector2D& OutPosition, FVector2D& OutSize);
} // namespace UE::Slate::Layout
