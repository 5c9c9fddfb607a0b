/*
 * Stacks children in a column by handing its slots to shared box layout functions, and paints
 * nothing of its own.
 */
#include "Components/VerticalBox.h"

#include "BoxPanelLayout.h"
#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UVerticalBoxSlot, UMG) {}
IMPLEMENT_VANDREL_CLASS(UVerticalBox, UMG) {}

UVerticalBox::UVerticalBox()
{
	Visibility = ESlateVisibility::SelfHitTestInvisible;
}

FVector2D UVerticalBox::SlateComputeDesiredSize(float LayoutScaleMultiplier) const
{
	// The flag must match the one in SlateArrangeChildren, so that measuring and placing use the
	// same axis.
	return UE::Slate::Layout::BoxDesiredSize(Slots, true);
}

void UVerticalBox::SlateArrangeChildren(const FGeometry& AllottedGeometry,
                                        FArrangedChildren& ArrangedChildren) const
{
	UE::Slate::Layout::ArrangeBox(Slots, true, AllottedGeometry, ArrangedChildren);
}

int32 UVerticalBox::SlatePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                               const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
                               int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	// Children do not overlap in a stack, so they can share a starting layer.
	return PaintChildren(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId, InWidgetStyle,
	                     bParentEnabled, false);
}
