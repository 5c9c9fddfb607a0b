/*
 * Declares the Slate widget that stands in a Slate tree on behalf of a UWidget. Its one piece of
 * state is the owner pointer set at construction, which the overrides look up again on every call.
 */
#pragma once

// The Slate face of an engine widget: a Slate widget whose measuring,
// arranging, painting and event handling are its UMG widget's (the UWidget
// Slate* hooks). It holds its widget weakly: once the widget is gone it measures
// nothing and takes no events.

#include "Components/Widget.h"
#include "UObject/WeakObjectPtr.h"
#include "Widgets/SWidget.h"

class SWidgetProxy : public SWidget
{
public:
	// Explicit, so a UWidget pointer never turns into a proxy by accident. A null InOwner acts
	// just like an owner that has been destroyed.
	explicit SWidgetProxy(UWidget* InOwner) : Owner(InOwner) {}

	// May return null, so test the result at each use and do not store the raw pointer.
	UWidget* GetOwner() const { return Owner.Get(); }

	int32 GetNumChildren() const override;
	TSharedRef<SWidget> GetChildAt(int32 Index) const override;
	FName GetType() const override;
	bool SupportsKeyboardFocus() const override;
	FString ToString() const override;

	FReply OnPreviewKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
	FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
	FReply OnKeyUp(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
	FReply OnKeyChar(const FGeometry& MyGeometry, const FCharacterEvent& InCharacterEvent) override;
	FReply OnPreviewMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply OnMouseWheel(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	void OnMouseEnter(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	void OnMouseLeave(const FPointerEvent& MouseEvent) override;
	void OnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent) override;
	FReply OnFocusReceived(const FGeometry& MyGeometry, const FFocusEvent& InFocusEvent) override;
	void OnFocusLost(const FFocusEvent& InFocusEvent) override;
	void Tick(const FGeometry& AllottedGeometry, double InCurrentTime, float InDeltaTime) override;

protected:
	// Protected because callers come in through the base class: SlatePrepass, ArrangeChildren and
	// Paint run these and add caching, visibility and clipping around them.
	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
	void OnArrangeChildren(const FGeometry& AllottedGeometry,
	                       FArrangedChildren& ArrangedChildren) const override;
	int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
	              FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
	              bool bParentEnabled) const override;

private:
	// The garbage collector does not see pointers held by a plain Slate object, so a raw pointer
	// could dangle here. The weak one reads as null once the UWidget is destroyed, and it does not
	// keep the UWidget alive.
	TWeakObjectPtr<UWidget> Owner;
};
