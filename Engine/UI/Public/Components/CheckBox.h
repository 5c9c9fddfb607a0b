/*
 * Keeps a check state that the player toggles by mouse or keyboard and draws it as a box beside
 * one optional child. Input handlers carry the press from mouse down to mouse up, while code sets
 * the state directly through the setters. Those two routes differ in whether listeners are told.
 */
#pragma once

#include "Components/PanelWidget.h"
#include "Components/SlateWrapperTypes.h"
#include "Styling/SlateTypes.h"

// A box that a click (or Space when focused) checks and unchecks, with an
// optional content to its right. OnCheckStateChanged follows the player's
// clicks; SetIsChecked raises nothing.
class UCheckBox : public UContentWidget
{
	DECLARE_VANDREL_CLASS(UCheckBox, UContentWidget)

public:
	UCheckBox();

	ECheckBoxState CheckedState = ECheckBoxState::Unchecked;
	FCheckBoxStyle WidgetStyle;
	bool IsFocusable = true;

	FOnCheckBoxComponentStateChanged OnCheckStateChanged;

	// True for Checked alone; any other state reads as false, so use GetCheckedState to tell the
	// others apart.
	bool IsChecked() const { return CheckedState == ECheckBoxState::Checked; }
	ECheckBoxState GetCheckedState() const { return CheckedState; }
	void SetIsChecked(bool InIsChecked);
	void SetCheckedState(ECheckBoxState InCheckedState);
	bool IsPressed() const { return bPressed; }

	FName GetSlateTypeName() const override { return FName(TEXT("SCheckBox")); }

protected:
	FVector2D SlateComputeDesiredSize(float LayoutScaleMultiplier) const override;
	void SlateArrangeChildren(const FGeometry& AllottedGeometry,
	                          FArrangedChildren& ArrangedChildren) const override;
	int32 SlatePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
	                 const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
	                 const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;
	bool SlateSupportsKeyboardFocus() const override { return IsFocusable; }
	// Key down is the one key event handled here, so unlike UButton there is no matching key
	// release step.
	FReply SlateOnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
	FReply SlateOnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply SlateOnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	void SlateOnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent) override;

private:
	void Toggle();
	float BoxSize() const;
	// Kept between separate mouse events; losing the capture has its own handler because a release
	// may then never arrive.
	bool bPressed = false;
};
