/*
 * Lays out its slots in a row by handing them to the shared box layout helpers; sizing and
 * arranging pass the same slots and the same flag, which must match for the children to fit the
 * size asked for.
 */
#include "Components/HorizontalBox.h"

#include "BoxPanelLayout.h"
#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UHorizontalBoxSlot, UMG) {}
IMPLEMENT_VANDREL_CLASS(UHorizontalBox, UMG) {}

UHorizontalBox::UHorizontalBox()
{
	// The panel itself takes no pointer hits, so clicks in its gaps pass through while its
	// children still receive theirs.
	Visibility = ESlateVisibility::SelfHitTestInvisible;
}

FVector2D UHorizontalBox::SlateComputeDesiredSize(float LayoutScaleMultiplier) const
{
	return UE::Slate::Layout::BoxDesiredSize(Slots, false);
}

void UHorizontalBox::SlateArrangeChildren(const FGeometry& AllottedGeometry,
                                          FArrangedChildren& ArrangedChildren) const
{
	UE::Slate::Layout::ArrangeBox(Slots, false, AllottedGeometry, ArrangedChildren);
}

int32 UHorizontalBox::SlatePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                                 const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
                                 int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	return PaintChildren(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId, InWidgetStyle,
	                     bParentEnabled, false);
}
