/*
 * Draws a clickable box around one child and turns mouse and key input into events. The input
 * handlers drive bPressed through SetPressed, and that flag selects both the brush and the padding
 * around the content. A click is a press followed by a release: the mouse is captured in between,
 * and the release must land on the button, while Enter and the space bar need no position. Losing
 * the capture ends the press without a click.
 */
#include "Components/Button.h"

#include "Blueprint/WidgetLook.h"
#include "Framework/Application/SlateApplication.h"
#include "Layout/LayoutUtils.h"
#include "Rendering/DrawElements.h"
#include "UObject/ClassBuilder.h"
#include "Widgets/SWidget.h"

IMPLEMENT_VANDREL_CLASS(UButtonSlot, UMG) {}
IMPLEMENT_VANDREL_CLASS(UButton, UMG) {}

VANDREL_WIDGET_LOOK(UButton)
{
	using UE::UI::FWidgetLook;
	FWidgetLook::Field(TEXT("WidgetStyle"), &UButton::WidgetStyle);
	// A second name for the same field, so a look may use either; if both are given, the one read
	// later wins.
	FWidgetLook::Field(TEXT("Style"), &UButton::WidgetStyle);
	FWidgetLook::Field(TEXT("ColorAndOpacity"), &UButton::ColorAndOpacity);
	FWidgetLook::Field(TEXT("BackgroundColor"), &UButton::BackgroundColor);
	FWidgetLook::Field(TEXT("IsFocusable"), &UButton::IsFocusable);
	FWidgetLook::Event(TEXT("OnClicked"), &UButton::OnClicked);
	FWidgetLook::Event(TEXT("OnPressed"), &UButton::OnPressed);
	FWidgetLook::Event(TEXT("OnReleased"), &UButton::OnReleased);
	FWidgetLook::Event(TEXT("OnHovered"), &UButton::OnHovered);
	FWidgetLook::Event(TEXT("OnUnhovered"), &UButton::OnUnhovered);
}

UButtonSlot::UButtonSlot()
{
	// Four units left and right, two above and below.
	Padding = FMargin(4.0f, 2.0f);
	HorizontalAlignment = HAlign_Center;
	VerticalAlignment = VAlign_Center;
}

UButton::UButton() = default;

void UButton::SetStyle(const FButtonStyle& InStyle)
{
	WidgetStyle = InStyle;
	// A style also carries paddings, so a new one can change the size and not just the appearance.
	InvalidateSlate(EInvalidateWidgetReason::Layout);
}

void UButton::SetColorAndOpacity(FLinearColor InColorAndOpacity)
{
	ColorAndOpacity = InColorAndOpacity;
	InvalidateSlate(EInvalidateWidgetReason::Paint);
}

void UButton::SetBackgroundColor(FLinearColor InBackgroundColor)
{
	BackgroundColor = InBackgroundColor;
	InvalidateSlate(EInvalidateWidgetReason::Paint);
}

void UButton::SetPressed(bool bInPressed)
{
	// Only a real change asks for a new layout, so clearing a button that is already up is free.
	if (bPressed != bInPressed)
	{
		bPressed = bInPressed;
		// The content sinks by the pressed padding.
		InvalidateSlate(EInvalidateWidgetReason::Layout);
	}
}

// Disabled wins over pressed, and pressed over hovered. The result refers into WidgetStyle and is
// no copy.
const FSlateBrush& UButton::CurrentBrush(bool bEnabled) const
{
	if (!bEnabled)
	{
		return WidgetStyle.Disabled;
	}
	if (bPressed)
	{
		return WidgetStyle.Pressed;
	}
	return IsHovered() ? WidgetStyle.Hovered : WidgetStyle.Normal;
}

FVector2D UButton::SlateComputeDesiredSize(float LayoutScaleMultiplier) const
{
	// The normal padding is used even while pressed, so pressing moves the content without
	// changing the size the button asks for.
	FVector2D Desired = WidgetStyle.NormalPadding.GetDesiredSize();
	const UAlignedSlot* Slot = Cast<UAlignedSlot>(GetContentSlot());
	if (Slot != nullptr && Slot->Content != nullptr)
	{
		const TSharedRef<SWidget> Child = Slot->Content->TakeWidget();
		if (Child->GetVisibility() != EVisibility::Collapsed)
		{
			// The slot's padding comes on top of the style's padding, and both are left out or
			// kept separately: a collapsed child drops only its own size and slot padding.
			Desired += Child->GetDesiredSize() + Slot->Padding.GetDesiredSize();
		}
	}
	return Desired;
}

void UButton::SlateArrangeChildren(const FGeometry& AllottedGeometry,
                                   FArrangedChildren& ArrangedChildren) const
{
	using namespace UE::Slate::Layout;
	const UAlignedSlot* Slot = Cast<UAlignedSlot>(GetContentSlot());
	if (Slot == nullptr || Slot->Content == nullptr)
	{
		return;
	}
	const TSharedRef<SWidget> Child = Slot->Content->TakeWidget();
	// Swapping the style's part of the padding is what shifts the content. If the normal padding
	// has 2 on top and the pressed one 3, top-aligned content moves down by 1.
	const FMargin Padding =
	    Slot->Padding + (bPressed ? WidgetStyle.PressedPadding : WidgetStyle.NormalPadding);
	const FVector2D Allotted = AllottedGeometry.GetLocalSize();
	const FVector2D Desired = Child->GetDesiredSize();
	const FAlignmentResult X = AlignHorizontal(Allotted.X, Padding, Desired.X, Slot->HorizontalAlignment);
	const FAlignmentResult Y = AlignVertical(Allotted.Y, Padding, Desired.Y, Slot->VerticalAlignment);
	ArrangedChildren.AddWidget(FArrangedWidget(
	    Child, AllottedGeometry.MakeChild(*Child, FVector2D(X.Offset, Y.Offset), FVector2D(X.Size, Y.Size))));
}

int32 UButton::SlatePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                          const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
                          int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	const ESlateDrawEffect Effect =
	    bParentEnabled ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect;
	// BackgroundColor tints the box alone; ColorAndOpacity is blended into the style that the
	// content inherits, one layer up.
	FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(),
	                           &CurrentBrush(bParentEnabled), Effect,
	                           InWidgetStyle.GetColorAndOpacityTint() * BackgroundColor);
	FWidgetStyle ContentStyle = InWidgetStyle;
	ContentStyle.BlendColorAndOpacityTint(ColorAndOpacity);
	return PaintChildren(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId + 1, ContentStyle,
	                     bParentEnabled, false);
}

FReply UButton::SlateOnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	if (InKeyEvent.GetKey() == EKeys::Enter || InKeyEvent.GetKey() == EKeys::SpaceBar)
	{
		// Holding the key down sends repeats. They are still reported as handled, but OnPressed
		// fires only for the first.
		if (!InKeyEvent.IsRepeat())
		{
			SetPressed(true);
			OnPressed.Broadcast();
		}
		return FReply::Handled();
	}
	return FReply::Unhandled();
}

FReply UButton::SlateOnKeyUp(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	// Requiring bPressed means that a key pressed elsewhere and released here does not click.
	if ((InKeyEvent.GetKey() == EKeys::Enter || InKeyEvent.GetKey() == EKeys::SpaceBar) && bPressed)
	{
		// The state is cleared before the events go out, so listeners find the button up.
		// OnReleased comes before OnClicked, as with the mouse.
		SetPressed(false);
		OnReleased.Broadcast();
		OnClicked.Broadcast();
		return FReply::Handled();
	}
	return FReply::Unhandled();
}

FReply UButton::SlateOnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
	{
		return FReply::Unhandled();
	}
	SetPressed(true);
	OnPressed.Broadcast();
	// Capture brings the release back to this button even if the pointer has left it by then.
	return FReply::Handled().CaptureMouse(TakeWidget());
}

FReply UButton::SlateOnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	// Without a press that is still active, for example after the capture was lost, the release is
	// left unhandled.
	if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton || !bPressed)
	{
		return FReply::Unhandled();
	}
	SetPressed(false);
	FReply Reply = FReply::Handled().ReleaseMouseCapture();
	OnReleased.Broadcast();
	// Letting go outside the button fires OnReleased but not OnClicked, which lets a user back out
	// of a press.
	if (MyGeometry.IsUnderLocation(MouseEvent.GetScreenSpacePosition()))
	{
		OnClicked.Broadcast();
	}
	return Reply;
}

void UButton::SlateOnMouseEnter(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	// The brush depends on hovering, so it is redrawn on entering and leaving; a disabled button
	// sends no hover events.
	InvalidateSlate(EInvalidateWidgetReason::Paint);
	if (GetIsEnabled())
	{
		OnHovered.Broadcast();
	}
}

void UButton::SlateOnMouseLeave(const FPointerEvent& MouseEvent)
{
	InvalidateSlate(EInvalidateWidgetReason::Paint);
	if (GetIsEnabled())
	{
		OnUnhovered.Broadcast();
	}
}

void UButton::SlateOnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent)
{
	// Neither OnReleased nor OnClicked is sent here, so a listener cannot count on an OnReleased
	// for each OnPressed.
	SetPressed(false);
}
