/*
 * Shows one child of a panel at a time, chosen by index. Measuring and arranging both go through
 * ActiveSlot, so the other children take no space and get no geometry. Changing the index asks for
 * a new layout, and painting is handed to the panel's PaintChildren.
 */
#include "Components/WidgetSwitcher.h"

#include "Blueprint/WidgetLook.h"
#include "Layout/LayoutUtils.h"
#include "UObject/ClassBuilder.h"
#include "Widgets/SWidget.h"

IMPLEMENT_VANDREL_CLASS(UWidgetSwitcherSlot, UMG) {}
IMPLEMENT_VANDREL_CLASS(UWidgetSwitcher, UMG) {}

VANDREL_WIDGET_LOOK(UWidgetSwitcher)
{
	UE::UI::FWidgetLook::Field(TEXT("ActiveWidgetIndex"), &UWidgetSwitcher::ActiveWidgetIndex);
}

UWidgetSwitcherSlot::UWidgetSwitcherSlot()
{
	HorizontalAlignment = HAlign_Fill;
	VerticalAlignment = VAlign_Fill;
}

UWidgetSwitcher::UWidgetSwitcher()
{
	Visibility = ESlateVisibility::SelfHitTestInvisible;
}

void UWidgetSwitcher::SetActiveWidgetIndex(int32 Index)
{
	const int32 Count = GetChildrenCount();
	// With three children, 5 becomes 2 and -1 becomes 0. An empty switcher gives 0, so an index
	// set before the children are added is not remembered.
	const int32 Clamped = Count == 0 ? 0 : (Index < 0 ? 0 : (Index >= Count ? Count - 1 : Index));
	// Compared after clamping, so asking for 7 while the last child is already shown costs no
	// layout.
	if (Clamped != ActiveWidgetIndex)
	{
		ActiveWidgetIndex = Clamped;
		InvalidateSlate(EInvalidateWidgetReason::Layout);
	}
}

const UWidgetSwitcherSlot* UWidgetSwitcher::ActiveSlot() const
{
	// The index was clamped against the child count of that moment, so its range is tested on each
	// use.
	if (ActiveWidgetIndex < 0 || ActiveWidgetIndex >= Slots.Num())
	{
		return nullptr;
	}
	const UWidgetSwitcherSlot* Slot = Cast<UWidgetSwitcherSlot>(Slots[ActiveWidgetIndex]);
	// A slot without content counts as no active slot, which lets the callers use Content without
	// a test of their own.
	return Slot != nullptr && Slot->Content != nullptr ? Slot : nullptr;
}

UWidget* UWidgetSwitcher::GetActiveWidget() const
{
	const UWidgetSwitcherSlot* Slot = ActiveSlot();
	return Slot != nullptr ? Slot->Content : nullptr;
}

FVector2D UWidgetSwitcher::SlateComputeDesiredSize(float LayoutScaleMultiplier) const
{
	const UWidgetSwitcherSlot* Slot = ActiveSlot();
	if (Slot == nullptr)
	{
		return FVector2D::ZeroVector;
	}
	const TSharedRef<SWidget> Child = Slot->Content->TakeWidget();
	// The padding is part of the size: a child of 100 by 40 with 5 on each side asks for 110 by
	// 50. A collapsed child gives up its padding too.
	return Child->GetVisibility() == EVisibility::Collapsed
	           ? FVector2D::ZeroVector
	           : Child->GetDesiredSize() + Slot->Padding.GetDesiredSize();
}

void UWidgetSwitcher::SlateArrangeChildren(const FGeometry& AllottedGeometry,
                                           FArrangedChildren& ArrangedChildren) const
{
	using namespace UE::Slate::Layout;
	const UWidgetSwitcherSlot* Slot = ActiveSlot();
	if (Slot == nullptr)
	{
		return;
	}
	const FVector2D Allotted = AllottedGeometry.GetLocalSize();
	const TSharedRef<SWidget> Child = Slot->Content->TakeWidget();
	const FVector2D Desired = Child->GetDesiredSize();
	// Each axis is solved alone, turning the allotted length, padding and alignment into an offset
	// and a size within the switcher.
	const FAlignmentResult X =
	    AlignHorizontal(Allotted.X, Slot->Padding, Desired.X, Slot->HorizontalAlignment);
	const FAlignmentResult Y = AlignVertical(Allotted.Y, Slot->Padding, Desired.Y, Slot->VerticalAlignment);
	ArrangedChildren.AddWidget(FArrangedWidget(
	    Child, AllottedGeometry.MakeChild(*Child, FVector2D(X.Offset, Y.Offset), FVector2D(X.Size, Y.Size))));
}

int32 UWidgetSwitcher::SlatePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                                  const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
                                  int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	return PaintChildren(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId, InWidgetStyle,
	                     bParentEnabled, false);
}
