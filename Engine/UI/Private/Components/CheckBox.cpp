/*
 * Draws and drives a check box with three states and optional content to the right of the box. The
 * style's unchecked image sets the box size, which sizing, arranging and painting read through one
 * helper, so they agree. Space, Enter and a completed left click end in Toggle, which reports the
 * new state through OnCheckStateChanged, while the setters change it silently. A click spans two
 * events, joined by bPressed and the mouse capture taken on press.
 */
#include "Components/CheckBox.h"

#include "Blueprint/WidgetLook.h"
#include "Rendering/DrawElements.h"
#include "UObject/ClassBuilder.h"
#include "Widgets/SWidget.h"

#include <algorithm>

IMPLEMENT_VANDREL_CLASS(UCheckBox, UMG) {}

VANDREL_WIDGET_LOOK(UCheckBox)
{
	using UE::UI::FWidgetLook;
	FWidgetLook::Field(TEXT("CheckedState"), &UCheckBox::CheckedState);
	// A second look name for the field that CheckedState also writes.
	FWidgetLook::Field(TEXT("IsChecked"), &UCheckBox::CheckedState);
	FWidgetLook::Field(TEXT("IsFocusable"), &UCheckBox::IsFocusable);
	FWidgetLook::Event(TEXT("OnCheckStateChanged"), &UCheckBox::OnCheckStateChanged);
}

namespace
{
// Between the box and its content.
constexpr float ContentGap = 4.0f;
} // namespace

UCheckBox::UCheckBox() : WidgetStyle(FCheckBoxStyle::GetDefault()) {}

void UCheckBox::SetIsChecked(bool InIsChecked)
{
	SetCheckedState(InIsChecked ? ECheckBoxState::Checked : ECheckBoxState::Unchecked);
}

void UCheckBox::SetCheckedState(ECheckBoxState InCheckedState)
{
	// Setting the current state again costs no repaint. No event fires here, so a handler may call
	// the setters without setting off another event.
	if (CheckedState != InCheckedState)
	{
		CheckedState = InCheckedState;
		InvalidateSlate(EInvalidateWidgetReason::Paint);
	}
}

void UCheckBox::Toggle()
{
	// Undetermined is not Checked, so toggling out of it gives Checked.
	CheckedState =
	    CheckedState == ECheckBoxState::Checked ? ECheckBoxState::Unchecked : ECheckBoxState::Checked;
	InvalidateSlate(EInvalidateWidgetReason::Paint);
	// Broadcast comes last, so a handler that reads the widget sees the new state.
	OnCheckStateChanged.Broadcast(CheckedState == ECheckBoxState::Checked);
}

float UCheckBox::BoxSize() const
{
	return static_cast<float>(WidgetStyle.UncheckedImage.ImageSize.Y);
}

FVector2D UCheckBox::SlateComputeDesiredSize(float LayoutScaleMultiplier) const
{
	const float Box = BoxSize();
	FVector2D Desired(Box, Box);
	if (UWidget* Content = GetContent())
	{
		const TSharedRef<SWidget> Child = Content->TakeWidget();
		if (Child->GetVisibility() != EVisibility::Collapsed)
		{
			const FVector2D Size = Child->GetDesiredSize();
			// Widths add up and the taller part sets the height: a 16 unit box with 50 by 20
			// content gives 70 by 20 before padding.
			Desired = FVector2D(Box + ContentGap + Size.X, std::max(static_cast<double>(Box), Size.Y));
		}
	}
	return Desired + WidgetStyle.Padding.GetDesiredSize();
}

void UCheckBox::SlateArrangeChildren(const FGeometry& AllottedGeometry,
                                     FArrangedChildren& ArrangedChildren) const
{
	UWidget* Content = GetContent();
	if (Content == nullptr)
	{
		return;
	}
	const TSharedRef<SWidget> Child = Content->TakeWidget();
	const FMargin& Padding = WidgetStyle.Padding;
	const double Left = Padding.Left + BoxSize() + ContentGap;
	// Clamped so a tight allotment never gives a negative size. At width 100, with side paddings
	// of 2 and a box of 16, Left is 22 and the content gets 76.
	const FVector2D Size(std::max(0.0, AllottedGeometry.GetLocalSize().X - Left - Padding.Right),
	                     std::max(0.0, AllottedGeometry.GetLocalSize().Y - Padding.Top - Padding.Bottom));
	ArrangedChildren.AddWidget(
	    FArrangedWidget(Child, AllottedGeometry.MakeChild(*Child, FVector2D(Left, Padding.Top), Size)));
}

int32 UCheckBox::SlatePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                            const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
                            int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	const ESlateDrawEffect Effect =
	    bParentEnabled ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect;
	const FLinearColor Tint = InWidgetStyle.GetColorAndOpacityTint();
	const bool bChecked = CheckedState == ECheckBoxState::Checked;
	const bool bHover = IsHovered();
	// Undetermined is tested first and has one image, hovered or not.
	const FSlateBrush& Brush =
	    CheckedState == ECheckBoxState::Undetermined ? WidgetStyle.UndeterminedImage
	    : bChecked ? (bHover ? WidgetStyle.CheckedHoveredImage : WidgetStyle.CheckedImage)
	               : (bHover ? WidgetStyle.UncheckedHoveredImage : WidgetStyle.UncheckedImage);
	const float Box = BoxSize();
	const FMargin& Padding = WidgetStyle.Padding;
	const FVector2D BoxOffset(Padding.Left, (AllottedGeometry.GetLocalSize().Y - Box) * 0.5);
	FSlateDrawElement::MakeBox(OutDrawElements, LayerId,
	                           AllottedGeometry.ToPaintGeometry(BoxOffset, FVector2D(Box, Box)), &Brush,
	                           Effect, Tint);
	if (bChecked)
	{
		// Points are fractions of the box, so the tick scales with the style's image.
		TArray<FVector2D> Tick;
		Tick.Add(BoxOffset + FVector2D(Box * 0.2, Box * 0.52));
		Tick.Add(BoxOffset + FVector2D(Box * 0.42, Box * 0.74));
		Tick.Add(BoxOffset + FVector2D(Box * 0.8, Box * 0.28));
		FSlateDrawElement::MakeLines(OutDrawElements, LayerId + 1, AllottedGeometry.ToPaintGeometry(), Tick,
		                             Effect, Tint, true, std::max(1.5f, Box * 0.14f));
	}
	// The tick already used LayerId + 1, so the result must not fall below that even when there is
	// no content to paint.
	return std::max(LayerId + 1, PaintChildren(Args, AllottedGeometry, MyCullingRect, OutDrawElements,
	                                           LayerId + 1, InWidgetStyle, bParentEnabled, false));
}

FReply UCheckBox::SlateOnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	if (InKeyEvent.GetKey() == EKeys::SpaceBar || InKeyEvent.GetKey() == EKeys::Enter)
	{
		// Repeats are consumed without toggling, so a held key flips the box once.
		if (!InKeyEvent.IsRepeat())
		{
			Toggle();
		}
		return FReply::Handled();
	}
	return FReply::Unhandled();
}

FReply UCheckBox::SlateOnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
	{
		return FReply::Unhandled();
	}
	bPressed = true;
	// Capture brings the release back here even if the pointer has left the box.
	return FReply::Handled().CaptureMouse(TakeWidget());
}

FReply UCheckBox::SlateOnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton || !bPressed)
	{
		return FReply::Unhandled();
	}
	bPressed = false;
	// Releasing outside cancels the click but still gives up the capture.
	if (MyGeometry.IsUnderLocation(MouseEvent.GetScreenSpacePosition()))
	{
		Toggle();
	}
	return FReply::Handled().ReleaseMouseCapture();
}

void UCheckBox::SlateOnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent)
{
	// Forgets the press, so a later release cannot toggle the box.
	bPressed = false;
}
