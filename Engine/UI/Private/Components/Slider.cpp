/*
 * Draws a draggable bar and thumb and turns mouse and key input into a number between MinValue and
 * MaxValue. Pointer input runs through ValueAt, which maps a screen position to a value, and then
 * through CommitValue, which stores it, repaints and tells listeners; arrow keys skip ValueAt and
 * go straight to CommitValue. SlatePaint goes the other way, from Value through GetNormalizedValue
 * to a thumb position, so its geometry must stay the inverse of ValueAt's. bDragging spans the
 * mouse handlers and pairs the capture begin and end events.
 */
#include "Components/Slider.h"

#include "Blueprint/WidgetLook.h"
#include "Rendering/DrawElements.h"
#include "UObject/ClassBuilder.h"
#include "Widgets/SWidget.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_VANDREL_CLASS(USlider, UMG) {}

// The text keys stand apart from the C++ names, so renaming a member does not change its key.
VANDREL_WIDGET_LOOK(USlider)
{
	using UE::UI::FWidgetLook;
	FWidgetLook::Field(TEXT("Value"), &USlider::Value);
	FWidgetLook::Field(TEXT("MinValue"), &USlider::MinValue);
	FWidgetLook::Field(TEXT("MaxValue"), &USlider::MaxValue);
	FWidgetLook::Field(TEXT("StepSize"), &USlider::StepSize);
	FWidgetLook::Field(TEXT("Orientation"), &USlider::Orientation);
	FWidgetLook::Field(TEXT("SliderBarColor"), &USlider::SliderBarColor);
	FWidgetLook::Field(TEXT("SliderHandleColor"), &USlider::SliderHandleColor);
	FWidgetLook::Field(TEXT("IsFocusable"), &USlider::IsFocusable);
	FWidgetLook::Event(TEXT("OnValueChanged"), &USlider::OnValueChanged);
	FWidgetLook::Event(TEXT("OnMouseCaptureBegin"), &USlider::OnMouseCaptureBegin);
	FWidgetLook::Event(TEXT("OnMouseCaptureEnd"), &USlider::OnMouseCaptureEnd);
}

// Stores the value as given, without clamping to the range, and does not raise OnValueChanged;
// user input goes through CommitValue, which does.
void USlider::SetValue(float InValue)
{
	if (Value != InValue)
	{
		Value = InValue;
		InvalidateSlate(EInvalidateWidgetReason::Paint);
	}
}

// Gives the position in the range as 0 to 1: a value of 3 in 2 to 6 gives 0.25. A reversed range
// also works, since both differences change sign: 3 in 10 to 0 gives 0.7.
float USlider::GetNormalizedValue() const
{
	// An empty range would divide by zero, so the thumb is put at the full end.
	if (MaxValue == MinValue)
	{
		return 1.0f;
	}
	return std::clamp((Value - MinValue) / (MaxValue - MinValue), 0.0f, 1.0f);
}

// Value itself is left alone, even if it now lies outside the range; the repaint is needed because
// the thumb's place depends on both limits.
void USlider::SetMinValue(float InValue)
{
	MinValue = InValue;
	InvalidateSlate(EInvalidateWidgetReason::Paint);
}

void USlider::SetMaxValue(float InValue)
{
	MaxValue = InValue;
	InvalidateSlate(EInvalidateWidgetReason::Paint);
}

// Needs no repaint, because the step affects input and not what SlatePaint draws.
void USlider::SetStepSize(float InValue)
{
	StepSize = InValue;
}

void USlider::SetSliderBarColor(FLinearColor InValue)
{
	SliderBarColor = InValue;
	InvalidateSlate(EInvalidateWidgetReason::Paint);
}

void USlider::SetSliderHandleColor(FLinearColor InValue)
{
	SliderHandleColor = InValue;
	InvalidateSlate(EInvalidateWidgetReason::Paint);
}

// Example: on a horizontal bar 220 long with a thumb of 20, a press at 70 gives (70 - 10) / 200 =
// 0.3. In a range of 0 to 10 that is 3, and a StepSize of 4 rounds it to 4.
float USlider::ValueAt(const FGeometry& MyGeometry, const FVector2D& Position) const
{
	const FVector2D Local = MyGeometry.AbsoluteToLocal(Position);
	const FVector2D Size = MyGeometry.GetLocalSize();
	const bool bHorizontal = Orientation == Orient_Horizontal;
	// The thumb's centre travels the bar: half a thumb in from either end.
	const double Thumb = FSliderStyle::GetDefault().NormalThumbImage.ImageSize.X;
	const double Length = (bHorizontal ? Size.X : Size.Y) - Thumb;
	// Local Y grows downwards, so it is flipped to make the top of a vertical slider the MaxValue
	// end.
	const double Along = (bHorizontal ? Local.X : Size.Y - Local.Y) - Thumb * 0.5;
	// A bar no longer than its thumb leaves no travel, and a press then yields MinValue.
	double Fraction = Length > 0.0 ? Along / Length : 0.0;
	Fraction = std::clamp(Fraction, 0.0, 1.0);
	double NewValue = MinValue + Fraction * (MaxValue - MinValue);
	if (StepSize > 0.0f)
	{
		// Steps are counted from MinValue and not from zero, so a range starting at 1 with step 2
		// gives 1, 3, 5.
		NewValue = MinValue + std::round((NewValue - MinValue) / StepSize) * StepSize;
	}
	// Rounding can step past the end: 10 in a range of 0 to 10 with step 4 rounds to 12 and is
	// brought back to 10. The min and max calls keep the bounds in order for a reversed range, as
	// std::clamp requires.
	return static_cast<float>(std::clamp(NewValue, static_cast<double>(std::min(MinValue, MaxValue)),
	                                     static_cast<double>(std::max(MinValue, MaxValue))));
}

// Value is stored before the broadcast, so a listener that reads the slider sees the new number.
// An unchanged value raises no event, which keeps a drag within one step quiet.
void USlider::CommitValue(float NewValue)
{
	if (NewValue != Value)
	{
		Value = NewValue;
		InvalidateSlate(EInvalidateWidgetReason::Paint);
		OnValueChanged.Broadcast(NewValue);
	}
}

// Asks for two thumb lengths along the bar and one thumb across it; the thumb image is described
// lying horizontally, so its sides swap for a vertical slider.
FVector2D USlider::SlateComputeDesiredSize(float LayoutScaleMultiplier) const
{
	const FVector2D Thumb = FSliderStyle::GetDefault().NormalThumbImage.ImageSize;
	return Orientation == Orient_Horizontal ? FVector2D(Thumb.X * 2.0, Thumb.Y)
	                                        : FVector2D(Thumb.Y, Thumb.X * 2.0);
}

int32 USlider::SlatePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                          const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
                          int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	const FSliderStyle& Style = FSliderStyle::GetDefault();
	const ESlateDrawEffect Effect =
	    bParentEnabled ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect;
	const FLinearColor Tint = InWidgetStyle.GetColorAndOpacityTint();
	const FVector2D Size = AllottedGeometry.GetLocalSize();
	const bool bHorizontal = Orientation == Orient_Horizontal;
	const FVector2D Thumb =
	    bHorizontal ? Style.NormalThumbImage.ImageSize
	                : FVector2D(Style.NormalThumbImage.ImageSize.Y, Style.NormalThumbImage.ImageSize.X);
	const double Thickness = Style.BarThickness;
	// The bar is inset by half a thumb at both ends, which matches the travel of the thumb's
	// centre in ValueAt.
	const FVector2D BarOffset = bHorizontal ? FVector2D(Thumb.X * 0.5, (Size.Y - Thickness) * 0.5)
	                                        : FVector2D((Size.X - Thickness) * 0.5, Thumb.Y * 0.5);
	const FVector2D BarSize = bHorizontal ? FVector2D(std::max(0.0, Size.X - Thumb.X), Thickness)
	                                      : FVector2D(Thickness, std::max(0.0, Size.Y - Thumb.Y));
	FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(BarOffset, BarSize),
	                           &Style.NormalBarImage, Effect, Tint * SliderBarColor);
	const double Fraction = GetNormalizedValue();
	// The offset is the thumb's leading edge. With a length of 220, a thumb of 20 and a fraction
	// of 0.3 it is 60, which puts the centre at 70, where ValueAt reads 0.3 again. Vertically the
	// fraction is inverted so that larger values sit higher.
	const FVector2D ThumbOffset = bHorizontal
	                                  ? FVector2D(Fraction * BarSize.X, (Size.Y - Thumb.Y) * 0.5)
	                                  : FVector2D((Size.X - Thumb.X) * 0.5, (1.0 - Fraction) * BarSize.Y);
	// One layer up, so the thumb covers the bar; that layer is also returned as the highest one
	// used.
	FSlateDrawElement::MakeBox(OutDrawElements, LayerId + 1,
	                           AllottedGeometry.ToPaintGeometry(ThumbOffset, Thumb), &Style.NormalThumbImage,
	                           Effect, Tint * SliderHandleColor);
	return LayerId + 1;
}

// Reacts to the two arrow keys along the slider's axis and leaves the others unhandled.
FReply USlider::SlateOnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	const bool bHorizontal = Orientation == Orient_Horizontal;
	const FKey& Key = InKeyEvent.GetKey();
	// Without a step size a key press moves one hundredth of the range: 0.5 for 0 to 50.
	const float Step = StepSize > 0.0f ? StepSize : (MaxValue - MinValue) * 0.01f;
	float Delta = 0.0f;
	if ((bHorizontal && Key == EKeys::Left) || (!bHorizontal && Key == EKeys::Down))
	{
		Delta = -Step;
	}
	else if ((bHorizontal && Key == EKeys::Right) || (!bHorizontal && Key == EKeys::Up))
	{
		Delta = Step;
	}
	if (Delta == 0.0f)
	{
		return FReply::Unhandled();
	}
	CommitValue(std::clamp(Value + Delta, std::min(MinValue, MaxValue), std::max(MinValue, MaxValue)));
	return FReply::Handled();
}

// The begin event comes before the first value change, so listeners can prepare for the drag.
// Capturing the mouse keeps move events coming when the pointer leaves the slider.
FReply USlider::SlateOnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
	{
		return FReply::Unhandled();
	}
	bDragging = true;
	OnMouseCaptureBegin.Broadcast();
	CommitValue(ValueAt(MyGeometry, MouseEvent.GetScreenSpacePosition()));
	return FReply::Handled().CaptureMouse(TakeWidget());
}

FReply USlider::SlateOnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton || !bDragging)
	{
		return FReply::Unhandled();
	}
	// Cleared before the capture is released, so that a capture-lost call following from the
	// release finds no drag and does not raise the end event again.
	bDragging = false;
	OnMouseCaptureEnd.Broadcast();
	return FReply::Handled().ReleaseMouseCapture();
}

FReply USlider::SlateOnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (!bDragging)
	{
		return FReply::Unhandled();
	}
	CommitValue(ValueAt(MyGeometry, MouseEvent.GetScreenSpacePosition()));
	return FReply::Handled();
}

// Ends a drag whose capture was taken away without a button release, so that the begin event still
// gets its matching end.
void USlider::SlateOnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent)
{
	if (bDragging)
	{
		bDragging = false;
		OnMouseCaptureEnd.Broadcast();
	}
}
