#pragma once

#include "Components/PanelWidget.h"
#include "Components/ScrollBoxSlot.h"
#include "Types/SlateEnums.h"
#include "UObject/WeakObjectPtr.h"

// Children one after the other along its orientation, in a window that shows
// part of them from the scroll offset (clipped to the box); the mouse wheel
// scrolls it.
class UScrollBox : public UPanelWidget
{
	DECLARE_VANDREL_CLASS(UScrollBox, UPanelWidget)

public:
	UScrollBox();

	EOrientation Orientation = Orient_Vertical;
	// Layout units the wheel scrolls per notch.
	float WheelScrollMultiplier = 48.0f;
	FVector2D ScrollbarThickness = FVector2D(4.0, 4.0);
	bool bShowScrollbar = true;

	void SetOrientation(EOrientation InOrientation);
	// The offset of the window's start into the content.
	float GetScrollOffset() const { return ScrollOffset; }
	// The offset that shows the content's end (0 when it fits).
	float GetScrollOffsetOfEnd() const;
	float GetViewOffsetFraction() const;
	void SetScrollOffset(float NewScrollOffset);
	void ScrollToStart() { SetScrollOffset(0.0f); }
	void ScrollToEnd();
	// Scrolls so that the widget (a descendant) lies in the window as Destination asks.
	void ScrollWidgetIntoView(
	    UWidget* WidgetToFind, bool AnimateScroll = true,
	    EDescendantScrollDestination ScrollDestination = EDescendantScrollDestination::IntoView,
	    float Padding = 0.0f);

	FName GetSlateTypeName() const override { return FName(TEXT("SScrollBox")); }

protected:
	UClass* GetSlotClass() const override { return UScrollBoxSlot::StaticClass(); }
	FVector2D SlateComputeDesiredSize(float LayoutScaleMultiplier) const override;
	void SlateArrangeChildren(const FGeometry& AllottedGeometry,
	                          FArrangedChildren& ArrangedChildren) const override;
	int32 SlatePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
	                 const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
	                 const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;
	FReply SlateOnMouseWheel(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;

private:
	// The content's length along the orientation, and the window's.
	float ContentLength() const;
	float WindowLength() const;
	float ClampOffset(float Offset) const;

	float ScrollOffset = 0.0f;
	// The target of a scroll asked for before the box was laid out.
	TWeakObjectPtr<UWidget> PendingScrollTarget;
	EDescendantScrollDestination PendingDestination = EDescendantScrollDestination::IntoView;
	float PendingPadding = 0.0f;
	mutable float LastWindowLength = 0.0f;
	mutable float LastContentLength = 0.0f;
	mutable float ArrangedOffset = 0.0f;
};
