#pragma once

#include "Components/ButtonSlot.h"
#include "Components/PanelWidget.h"
#include "Components/SlateWrapperTypes.h"
#include "Styling/SlateTypes.h"

// A clickable box around one child, drawn with its style's brush for its state
// (normal, hovered, pressed, disabled). A left press on it captures the mouse;
// releasing it over the button clicks (OnClicked). Focused, Enter or Space
// click too. OnHovered and OnUnhovered follow the pointer.
class UButton : public UContentWidget
{
	DECLARE_VANDREL_CLASS(UButton, UContentWidget)

public:
	UButton();

	FButtonStyle WidgetStyle;
	FLinearColor ColorAndOpacity = FLinearColor::White;
	FLinearColor BackgroundColor = FLinearColor::White;
	bool IsFocusable = true;

	FOnButtonClickedEvent OnClicked;
	FOnButtonPressedEvent OnPressed;
	FOnButtonReleasedEvent OnReleased;
	FOnButtonHoverEvent OnHovered;
	FOnButtonHoverEvent OnUnhovered;

	void SetStyle(const FButtonStyle& InStyle);
	const FButtonStyle& GetStyle() const { return WidgetStyle; }
	void SetColorAndOpacity(FLinearColor InColorAndOpacity);
	void SetBackgroundColor(FLinearColor InBackgroundColor);
	// Held down by the pointer or a key now.
	bool IsPressed() const { return bPressed; }

	FName GetSlateTypeName() const override { return FName(TEXT("SButton")); }

protected:
	UClass* GetSlotClass() const override { return UButtonSlot::StaticClass(); }
	FVector2D SlateComputeDesiredSize(float LayoutScaleMultiplier) const override;
	void SlateArrangeChildren(const FGeometry& AllottedGeometry,
	                          FArrangedChildren& ArrangedChildren) const override;
	int32 SlatePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
	                 const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
	                 const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;
	bool SlateSupportsKeyboardFocus() const override { return IsFocusable; }
	FReply SlateOnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
	FReply SlateOnKeyUp(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
	FReply SlateOnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply SlateOnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	void SlateOnMouseEnter(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	void SlateOnMouseLeave(const FPointerEvent& MouseEvent) override;
	void SlateOnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent) override;

private:
	void SetPressed(bool bInPressed);
	const FSlateBrush& CurrentBrush(bool bEnabled) const;
	bool bPressed = false;
};
