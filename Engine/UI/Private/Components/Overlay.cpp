/*
 * Lays children over one another in the same rectangle. Measuring takes the largest padded child
 * on either axis, and arranging then aligns the children one by one against the whole allotted
 * area, so one child's size or position has no effect on another's. Both passes walk Slots in
 * order, and painting is left to PaintChildren.
 */
#include "Components/Overlay.h"

#include "Layout/LayoutUtils.h"
#include "UObject/ClassBuilder.h"
#include "Widgets/SWidget.h"

IMPLEMENT_VANDREL_CLASS(UOverlaySlot, UMG) {}
IMPLEMENT_VANDREL_CLASS(UOverlay, UMG) {}

UOverlay::UOverlay()
{
	// The panel itself takes no pointer hits, but its children still can, so empty parts of an
	// overlay do not block what lies beneath.
	Visibility = ESlateVisibility::SelfHitTestInvisible;
}

UOverlaySlot::UOverlaySlot()
{
	HorizontalAlignment = HAlign_Left;
	VerticalAlignment = VAlign_Top;
}

FVector2D UOverlay::SlateComputeDesiredSize(float LayoutScaleMultiplier) const
{
	FVector2D Desired = FVector2D::ZeroVector;
	for (const UPanelSlot* Each : Slots)
	{
		const UOverlaySlot* Slot = Cast<UOverlaySlot>(Each);
		// The cast gives null for a slot of another class, and a slot may hold no content; either
		// is passed over.
		if (Slot == nullptr || Slot->Content == nullptr)
		{
			continue;
		}
		const TSharedRef<SWidget> Child = Slot->Content->TakeWidget();
		if (Child->GetVisibility() != EVisibility::Collapsed)
		{
			const FVector2D Size = Child->GetDesiredSize() + Slot->Padding.GetDesiredSize();
			// The axes are compared separately: padded children of 100x20 and 40x60 make the
			// overlay ask for 100x60, which is the size of neither.
			Desired = FVector2D(std::max(Desired.X, Size.X), std::max(Desired.Y, Size.Y));
		}
	}
	return Desired;
}

void UOverlay::SlateArrangeChildren(const FGeometry& AllottedGeometry,
                                    FArrangedChildren& ArrangedChildren) const
{
	using namespace UE::Slate::Layout;
	const FVector2D Allotted = AllottedGeometry.GetLocalSize();
	for (const UPanelSlot* Each : Slots)
	{
		const UOverlaySlot* Slot = Cast<UOverlaySlot>(Each);
		if (Slot == nullptr || Slot->Content == nullptr)
		{
			continue;
		}
		const TSharedRef<SWidget> Child = Slot->Content->TakeWidget();
		const FVector2D Desired = Child->GetDesiredSize();
		const FAlignmentResult X =
		    AlignHorizontal(Allotted.X, Slot->Padding, Desired.X, Slot->HorizontalAlignment);
		const FAlignmentResult Y =
		    AlignVertical(Allotted.Y, Slot->Padding, Desired.Y, Slot->VerticalAlignment);
		ArrangedChildren.AddWidget(
		    FArrangedWidget(Child, AllottedGeometry.MakeChild(*Child, FVector2D(X.Offset, Y.Offset),
		                                                      FVector2D(X.Size, Y.Size))));
	}
}

int32 UOverlay::SlatePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                           const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
                           int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	return PaintChildren(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId, InWidgetStyle,
	                     bParentEnabled, true);
}
