/*
 * Shows a window onto a row or column of children that may be longer than the box.
 * SlateArrangeChildren records the window length, the content length and the offset it used, and
 * the scrolling methods work from those recorded values, so they depend on a layout having taken
 * place. SetScrollOffset is where wheel, ScrollToEnd and ScrollWidgetIntoView meet: it limits the
 * offset and asks for a new layout. A request to show a widget that cannot be located yet is
 * stored and tried again from SlatePaint.
 */
#include "Components/ScrollBox.h"

#include "Blueprint/WidgetLook.h"
#include "Layout/LayoutUtils.h"
#include "Rendering/DrawElements.h"
#include "UObject/ClassBuilder.h"
#include "Widgets/SWidget.h"

#include <algorithm>

IMPLEMENT_VANDREL_CLASS(UScrollBoxSlot, UMG) {}
IMPLEMENT_VANDREL_CLASS(UScrollBox, UMG) {}

VANDREL_WIDGET_LOOK(UScrollBox)
{
	using UE::UI::FWidgetLook;
	FWidgetLook::Field(TEXT("Orientation"), &UScrollBox::Orientation);
	FWidgetLook::Field(TEXT("WheelScrollMultiplier"), &UScrollBox::WheelScrollMultiplier);
	FWidgetLook::Field(TEXT("ScrollbarThickness"), &UScrollBox::ScrollbarThickness);
	FWidgetLook::Field(TEXT("bShowScrollbar"), &UScrollBox::bShowScrollbar);
}

UScrollBox::UScrollBox()
{
	// Children scrolled past the edges are still arranged, outside the box, so they must be
	// clipped to it.
	Clipping = EWidgetClipping::ClipToBounds;
}

void UScrollBox::SetOrientation(EOrientation InOrientation)
{
	Orientation = InOrientation;
	InvalidateSlate(EInvalidateWidgetReason::Layout);
}

float UScrollBox::ContentLength() const
{
	double Length = 0.0;
	const bool bVertical = Orientation == Orient_Vertical;
	for (const UPanelSlot* Each : Slots)
	{
		const UScrollBoxSlot* Slot = Cast<UScrollBoxSlot>(Each);
		if (Slot == nullptr || Slot->Content == nullptr)
		{
			continue;
		}
		// Only measures widgets that already exist and does not build them; a child without one
		// counts as zero length.
		const TSharedPtr<SWidget> Child = Slot->Content->GetCachedWidget();
		if (Child.IsValid() && Child->GetVisibility() != EVisibility::Collapsed)
		{
			const FVector2D Desired = Child->GetDesiredSize() + Slot->Padding.GetDesiredSize();
			Length += bVertical ? Desired.Y : Desired.X;
		}
	}
	return static_cast<float>(Length);
}

float UScrollBox::WindowLength() const
{
	return LastWindowLength;
}

float UScrollBox::ClampOffset(float Offset) const
{
	return std::clamp(Offset, 0.0f, GetScrollOffsetOfEnd());
}

float UScrollBox::GetScrollOffsetOfEnd() const
{
	// Content of 500 in a window of 200 can scroll to 300. Content shorter than the window gives
	// 0, which also keeps the upper bound of the clamps from dropping below the lower one.
	return std::max(0.0f, LastContentLength - LastWindowLength);
}

float UScrollBox::GetViewOffsetFraction() const
{
	// A fraction of the whole content, not of the scroll range: content 500, window 200, fully
	// scrolled to 300 gives 0.6, not 1.
	return LastContentLength > 0.0f ? ScrollOffset / LastContentLength : 0.0f;
}

void UScrollBox::SetScrollOffset(float NewScrollOffset)
{
	// Before the first layout the end is unknown, so only negative values are cut off. An offset
	// that proves too large is limited when the children are arranged.
	const float Clamped =
	    LastWindowLength > 0.0f ? ClampOffset(NewScrollOffset) : std::max(0.0f, NewScrollOffset);
	// Compares the limited value, so pushing on past an end changes nothing and asks for no
	// layout.
	if (Clamped != ScrollOffset)
	{
		ScrollOffset = Clamped;
		InvalidateSlate(EInvalidateWidgetReason::Layout);
	}
}

void UScrollBox::ScrollToEnd()
{
	// The end is the one measured by the last arrangement.
	SetScrollOffset(GetScrollOffsetOfEnd());
}

void UScrollBox::ScrollWidgetIntoView(UWidget* WidgetToFind, bool AnimateScroll,
                                      EDescendantScrollDestination ScrollDestination, float Padding)
{
	if (WidgetToFind == nullptr)
	{
		return;
	}
	// Where the descendant lies in the content, from the last layout.
	const TSharedPtr<SWidget> Target = WidgetToFind->GetCachedWidget();
	const TSharedPtr<SWidget> Self = GetCachedWidget();
	// Without a widget for both, a parent link between them and a known window length, the
	// position cannot be worked out. The request is stored and a layout asked for, after which
	// SlatePaint repeats the call.
	if (!Target.IsValid() || !Self.IsValid() || !Target->IsDescendantOf(Self.Get()) ||
	    LastWindowLength <= 0.0f)
	{
		PendingScrollTarget = WidgetToFind;
		PendingDestination = ScrollDestination;
		PendingPadding = Padding;
		InvalidateSlate(EInvalidateWidgetReason::Layout);
		return;
	}
	// Dropping the stored request stops SlatePaint from repeating it, and lets a newer call
	// replace an older one.
	PendingScrollTarget = nullptr;
	const bool bVertical = Orientation == Orient_Vertical;
	const FGeometry& Box = Self->GetCachedGeometry();
	const FGeometry& Item = Target->GetCachedGeometry();
	// Both corners go through absolute space into the box's own units, so any scale or nesting
	// between the box and the item is accounted for.
	const FVector2D ItemTopLeft = Box.AbsoluteToLocal(Item.LocalToAbsolute(FVector2D::ZeroVector));
	const FVector2D ItemBottomRight = Box.AbsoluteToLocal(Item.LocalToAbsolute(Item.GetLocalSize()));
	// The geometry is the last arrangement's, made at that arrangement's offset.
	const float Start = static_cast<float>(bVertical ? ItemTopLeft.Y : ItemTopLeft.X) + ArrangedOffset;
	// Adding the offset turns a position in the window into one in the content: an item seen at 40
	// when arranged at offset 100 lies at 140. ScrollOffset would be wrong here, as it may have
	// changed since that arrangement.
	const float End = static_cast<float>(bVertical ? ItemBottomRight.Y : ItemBottomRight.X) + ArrangedOffset;
	float NewOffset = ScrollOffset;
	switch (ScrollDestination)
	{
	case EDescendantScrollDestination::TopOrLeft:
		NewOffset = Start - Padding;
		break;
	case EDescendantScrollDestination::Center:
		// Puts the middle of the item at the middle of the window: an item from 340 to 380 with a
		// window of 200 gives 360 - 100 = 260.
		NewOffset = (Start + End) * 0.5f - LastWindowLength * 0.5f;
		break;
	case EDescendantScrollDestination::BottomOrRight:
		NewOffset = End + Padding - LastWindowLength;
		break;
	// Moves no further than needed, and not at all if the padded item is in view. With offset 100
	// and window 200, an item from 290 to 330 with padding 10 ends at 340, beyond 300, so the
	// offset becomes 140. An item out of view on both sides is shown from its start, as that test
	// comes first.
	default:
		if (Start - Padding < ScrollOffset)
		{
			NewOffset = Start - Padding;
		}
		else if (End + Padding > ScrollOffset + LastWindowLength)
		{
			NewOffset = End + Padding - LastWindowLength;
		}
		break;
	}
	// The targets above may be negative or beyond the end; they are limited here.
	SetScrollOffset(NewOffset);
}

FVector2D UScrollBox::SlateComputeDesiredSize(float LayoutScaleMultiplier) const
{
	const bool bVertical = Orientation == Orient_Vertical;
	double Length = 0.0;
	double Thickness = 0.0;
	for (const UPanelSlot* Each : Slots)
	{
		const UScrollBoxSlot* Slot = Cast<UScrollBoxSlot>(Each);
		if (Slot == nullptr || Slot->Content == nullptr)
		{
			continue;
		}
		const TSharedRef<SWidget> Child = Slot->Content->TakeWidget();
		if (Child->GetVisibility() == EVisibility::Collapsed)
		{
			continue;
		}
		const FVector2D Desired = Child->GetDesiredSize() + Slot->Padding.GetDesiredSize();
		// Lengths add up along the scroll axis, while the widest child decides the other axis. The
		// box asks for its full content length, and scrolling comes into play when it is given
		// less.
		Length += bVertical ? Desired.Y : Desired.X;
		Thickness = std::max(Thickness, bVertical ? Desired.X : Desired.Y);
	}
	return bVertical ? FVector2D(Thickness, Length) : FVector2D(Length, Thickness);
}

void UScrollBox::SlateArrangeChildren(const FGeometry& AllottedGeometry,
                                      FArrangedChildren& ArrangedChildren) const
{
	using namespace UE::Slate::Layout;
	const bool bVertical = Orientation == Orient_Vertical;
	const FVector2D Allotted = AllottedGeometry.GetLocalSize();
	// These values are recorded even though the method is const, since the scrolling methods and
	// the scrollbar read them afterwards. The window length must be set before the offset is
	// limited below.
	LastWindowLength = static_cast<float>(bVertical ? Allotted.Y : Allotted.X);
	LastContentLength = ContentLength();
	// Limited again because the content or the window may have changed since the offset was set.
	// ScrollOffset itself is not altered.
	const float Offset = std::clamp(ScrollOffset, 0.0f, std::max(0.0f, LastContentLength - LastWindowLength));
	ArrangedOffset = Offset;
	// Starting at minus the offset slides the children back: at offset 100, unpadded children 80
	// and 60 high start at -100 and -20.
	double Cursor = -Offset;
	for (const UPanelSlot* Each : Slots)
	{
		const UScrollBoxSlot* Slot = Cast<UScrollBoxSlot>(Each);
		if (Slot == nullptr || Slot->Content == nullptr)
		{
			continue;
		}
		const TSharedRef<SWidget> Child = Slot->Content->TakeWidget();
		if (Child->GetVisibility() == EVisibility::Collapsed)
		{
			continue;
		}
		const FVector2D Desired = Child->GetDesiredSize();
		FVector2D Position;
		FVector2D Size;
		if (bVertical)
		{
			const FAlignmentResult X =
			    AlignHorizontal(Allotted.X, Slot->Padding, Desired.X, Slot->HorizontalAlignment);
			Position = FVector2D(X.Offset, Cursor + Slot->Padding.Top);
			// Alignment applies across the scroll axis only; along it the child keeps its desired
			// length.
			Size = FVector2D(X.Size, Desired.Y);
			Cursor += Desired.Y + Slot->Padding.Top + Slot->Padding.Bottom;
		}
		else
		{
			const FAlignmentResult Y =
			    AlignVertical(Allotted.Y, Slot->Padding, Desired.Y, Slot->VerticalAlignment);
			Position = FVector2D(Cursor + Slot->Padding.Left, Y.Offset);
			Size = FVector2D(Desired.X, Y.Size);
			Cursor += Desired.X + Slot->Padding.Left + Slot->Padding.Right;
		}
		ArrangedChildren.AddWidget(
		    FArrangedWidget(Child, AllottedGeometry.MakeChild(*Child, Position, Size)));
	}
}

int32 UScrollBox::SlatePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                             const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
                             int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	// The children go first, so that the scrollbar can be put on a layer above them.
	int32 MaxLayer = PaintChildren(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId,
	                               InWidgetStyle, bParentEnabled, false);
	if (PendingScrollTarget.IsValid())
	{
		// Asked before the box was laid out: the geometry is there now; next frame scrolls.
		const_cast<UScrollBox*>(this)->ScrollWidgetIntoView(PendingScrollTarget.Get(), false,
		                                                    PendingDestination, PendingPadding);
	}
	// No scrollbar is drawn when the content fits in the window.
	if (bShowScrollbar && LastContentLength > LastWindowLength && LastContentLength > 0.0f)
	{
		const bool bVertical = Orientation == Orient_Vertical;
		const FVector2D Allotted = AllottedGeometry.GetLocalSize();
		// The thumb is to the box as the window is to the content. Window 200 and content 500 give
		// a thumb 80 long in a box of 200; at the full offset of 300 it starts at 120 and so ends
		// exactly at the edge.
		const float Fraction = LastWindowLength / LastContentLength;
		const float Start = std::clamp(ScrollOffset, 0.0f, GetScrollOffsetOfEnd()) / LastContentLength;
		FSlateBrush Thumb;
		Thumb.DrawAs = ESlateBrushDrawType::Image;
		Thumb.TintColor = FSlateColor(FLinearColor(1.0f, 1.0f, 1.0f, 0.35f));
		// The thumb lies along the right edge of a vertical box and the bottom edge of a
		// horizontal one, over the content, as layout sets no room aside for it.
		const FVector2D Position = bVertical
		                               ? FVector2D(Allotted.X - ScrollbarThickness.X, Start * Allotted.Y)
		                               : FVector2D(Start * Allotted.X, Allotted.Y - ScrollbarThickness.Y);
		const FVector2D Size = bVertical ? FVector2D(ScrollbarThickness.X, Fraction * Allotted.Y)
		                                 : FVector2D(Fraction * Allotted.X, ScrollbarThickness.Y);
		++MaxLayer;
		FSlateDrawElement::MakeBox(OutDrawElements, MaxLayer,
		                           AllottedGeometry.ToPaintGeometry(Position, Size), &Thumb,
		                           ESlateDrawEffect::None, InWidgetStyle.GetColorAndOpacityTint());
	}
	return MaxLayer;
}

FReply UScrollBox::SlateOnMouseWheel(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	const float Before = ScrollOffset;
	// A positive wheel delta moves back towards the start.
	SetScrollOffset(ScrollOffset - MouseEvent.GetWheelDelta() * WheelScrollMultiplier);
	// Handled only if the offset moved, so at either end the event can go on to an outer scroll
	// box.
	return ScrollOffset != Before ? FReply::Handled() : FReply::Unhandled();
}
