#pragma once

#include "Components/SlateWrapperTypes.h"
#include "Components/Widget.h"
#include "Styling/SlateTypes.h"

// A value between MinValue and MaxValue set by dragging its thumb (a press on
// the bar jumps there and captures the mouse); StepSize rounds what the pointer
// sets, and Left/Right step it when focused. OnValueChanged follows the user's
// changes, not SetValue.
class USlider : public UWidget
{
	DECLARE_VANDREL_CLASS(USlider, UWidget)

public:
	USlider() = default;

	float Value = 0.0f;
	float MinValue = 0.0f;
	float MaxValue = 1.0f;
	float StepSize = 0.01f;
	EOrientation Orientation = Orient_Horizontal;
	FLinearColor SliderBarColor = FLinearColor(0.3f, 0.3f, 0.3f, 1.0f);
	FLinearColor SliderHandleColor = FLinearColor::White;
	bool IsFocusable = true;

	FOnFloatValueChangedEvent OnValueChanged;
	FOnMouseCaptureBeginEvent OnMouseCaptureBegin;
	FOnMouseCaptureEndEvent OnMouseCaptureEnd;

	float GetValue() const { return Value; }
	void SetValue(float InValue);
	float GetNormalizedValue() const;
	float GetMinValue() const { return MinValue; }
	float GetMaxValue() const { return MaxValue; }
	float GetStepSize() const { return StepSize; }
	void SetMinValue(float InValue);
	void SetMaxValue(float InValue);
	void SetStepSize(float InValue);
	void SetSliderBarColor(FLinearColor InValue);
	void SetSliderHandleColor(FLinearColor InValue);

	FName GetSlateTypeName() const override { return FName(TEXT("SSlider")); }

protected:
	FVector2D SlateComputeDesiredSize(float LayoutScaleMultiplier) const override;
	int32 SlatePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
	                 const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
	                 const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;
	bool SlateSupportsKeyboardFocus() const override { return IsFocusable; }
	FReply SlateOnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
	FReply SlateOnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply SlateOnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply SlateOnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	void SlateOnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent) override;

private:
	// The value the pointer at Position (absolute) names, stepped and kept in range.
	float ValueAt(const FGeometry& MyGeometry, const FVector2D& Position) const;
	void CommitValue(float NewValue);
	bool bDragging = false;
};
