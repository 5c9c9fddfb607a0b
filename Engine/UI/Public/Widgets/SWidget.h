#pragma once

// The Slate widget: what layout, painting, hit-testing and input routing walk.
// Every UMG widget has one (its Slate face, made by UWidget::TakeWidget), and a
// hand-written leaf (SLeafWidget) is one. Game thread only.
//
// Layout runs in two passes, each widget caching its result:
//   SlatePrepass    desired sizes, children first; a widget is measured again
//                   only after Invalidate(Layout) on it or a descendant;
//   ArrangeChildren the geometry each child gets from its parent.
// Paint walks the arranged tree and records draw elements; it also keeps each
// widget's geometry (GetCachedGeometry) for hit-testing and for game code.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Input/Events.h"
#include "Input/Reply.h"
#include "Internationalization/Text.h"
#include "Layout/ArrangedChildren.h"
#include "Layout/Geometry.h"
#include "Layout/PaintArgs.h"
#include "Layout/SlateRect.h"
#include "Layout/Visibility.h"
#include "Misc/Optional.h"
#include "Rendering/DrawElements.h"
#include "Rendering/SlateRenderTransform.h"
#include "Styling/WidgetStyle.h"
#include "Templates/SharedPointer.h"
#include "Types/SlateEnums.h"
#include "UObject/NameTypes.h"

#include <functional>

class SWidget : public TSharedFromThis<SWidget>
{
public:
	SWidget() = default;
	virtual ~SWidget() = default;
	SWidget(const SWidget&) = delete;
	SWidget& operator=(const SWidget&) = delete;

	// Layout.
	// Measures the widget (and its children first) unless its cached size is still good.
	void SlatePrepass(float InLayoutScaleMultiplier = 1.0f);
	// The size it asks for, in layout units, as the last prepass measured it.
	const FVector2D& GetDesiredSize() const { return DesiredSize; }
	// Places the children in AllottedGeometry (those ArrangedChildren's filter accepts).
	void ArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const;
	// Draws the widget into OutDrawElements on LayerId and up; returns the highest layer used.
	int32 Paint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
	            FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
	            bool bParentEnabled) const;
	// Marks what must be worked out again: Layout (and Volatility) measures this
	// widget and its ancestors again; any reason repaints.
	void Invalidate(EInvalidateWidgetReason InvalidateReason);
	bool NeedsPrepass() const { return bNeedsPrepass; }
	// A volatile widget is painted again every frame.
	void ForceVolatile(bool bForce) { bForceVolatile = bForce; }
	bool IsVolatile() const { return bForceVolatile; }

	// Children: every child, whatever its visibility.
	virtual int32 GetNumChildren() const { return 0; }
	// REQUIRES: 0 <= Index < GetNumChildren().
	virtual TSharedRef<SWidget> GetChildAt(int32 Index) const;
	TSharedPtr<SWidget> GetParentWidget() const { return ParentWidget.Pin(); }
	void AssignParentWidget(const TSharedPtr<SWidget>& InParent) { ParentWidget = InParent; }
	// True when Ancestor is this widget or above it.
	bool IsDescendantOf(const SWidget* Ancestor) const;

	// State.
	EVisibility GetVisibility() const { return Visibility; }
	void SetVisibility(EVisibility InVisibility);
	bool IsEnabled() const { return bEnabled; }
	void SetEnabled(bool bInEnabled);
	// Enabled here and in every ancestor.
	bool IsEnabledInTree() const;
	float GetRenderOpacity() const { return RenderOpacity; }
	void SetRenderOpacity(float InOpacity);
	const TOptional<FSlateRenderTransform>& GetRenderTransform() const { return RenderTransform; }
	void SetRenderTransform(TOptional<FSlateRenderTransform> InTransform);
	// The point the render transform turns and scales about, as a fraction of the size.
	const FVector2D& GetRenderTransformPivot() const { return RenderTransformPivot; }
	void SetRenderTransformPivot(const FVector2D& InPivot);
	EWidgetClipping GetClipping() const { return Clipping; }
	void SetClipping(EWidgetClipping InClipping);
	const FText& GetToolTipText() const { return ToolTipText; }
	void SetToolTipText(const FText& InToolTipText) { ToolTipText = InToolTipText; }

	// Geometry from the last layout (zero before the first).
	const FGeometry& GetCachedGeometry() const { return CachedGeometry; }
	const FGeometry& GetTickSpaceGeometry() const { return CachedGeometry; }
	const FGeometry& GetPaintSpaceGeometry() const { return CachedGeometry; }
	void SetCachedGeometry(const FGeometry& Geometry) const { CachedGeometry = Geometry; }

	// Focus and pointer, as the application sees them.
	bool HasKeyboardFocus() const;
	bool HasFocusedDescendants() const;
	bool HasAnyUserFocusOrFocusedDescendants() const { return HasKeyboardFocus() || HasFocusedDescendants(); }
	bool HasMouseCapture() const;
	bool IsHovered() const { return bIsHovered; }
	void SetHovered(bool bInHovered) { bIsHovered = bInHovered; }
	virtual bool SupportsKeyboardFocus() const { return false; }

	// The widget's type as its class names it ("STextBlock", "SViewport", ...).
	virtual FName GetType() const { return FName(TEXT("SWidget")); }
	FString GetTypeAsString() const { return GetType().ToString(); }
	virtual FString ToString() const { return GetTypeAsString(); }

	// Input. Every handler answers Unhandled unless the widget takes the event.
	virtual FReply OnPreviewKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent);
	virtual FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent);
	virtual FReply OnKeyUp(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent);
	virtual FReply OnKeyChar(const FGeometry& MyGeometry, const FCharacterEvent& InCharacterEvent);
	virtual FReply OnPreviewMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent);
	virtual FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent);
	virtual FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent);
	virtual FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent);
	virtual FReply OnMouseWheel(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent);
	virtual void OnMouseEnter(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) {}
	virtual void OnMouseLeave(const FPointerEvent& MouseEvent) {}
	virtual void OnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent) {}
	virtual FReply OnFocusReceived(const FGeometry& MyGeometry, const FFocusEvent& InFocusEvent);
	virtual void OnFocusLost(const FFocusEvent& InFocusEvent) {}

	// Called by the application once a frame for widgets on screen, before layout.
	virtual void Tick(const FGeometry& AllottedGeometry, double InCurrentTime, float InDeltaTime) {}

protected:
	virtual FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const = 0;
	virtual void OnArrangeChildren(const FGeometry& AllottedGeometry,
	                               FArrangedChildren& ArrangedChildren) const
	{
	}
	virtual int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
	                      const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
	                      int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const = 0;
	// Paints arranged children in order; with bLayerPerChild each starts above
	// the last one's highest layer (overlays), else all start on LayerId.
	int32 PaintArrangedChildren(const FPaintArgs& Args, const FArrangedChildren& ArrangedChildren,
	                            const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
	                            int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled,
	                            bool bLayerPerChild) const;

private:
	FVector2D DesiredSize = FVector2D::ZeroVector;
	float PrepassLayoutScale = 0.0f;
	bool bNeedsPrepass = true;
	bool bForceVolatile = false;
	bool bIsHovered = false;
	bool bEnabled = true;
	EVisibility Visibility = EVisibility::Visible;
	float RenderOpacity = 1.0f;
	TOptional<FSlateRenderTransform> RenderTransform;
	FVector2D RenderTransformPivot = FVector2D::ZeroVector;
	EWidgetClipping Clipping = EWidgetClipping::Inherit;
	FText ToolTipText;
	TWeakPtr<SWidget> ParentWidget;
	mutable FGeometry CachedGeometry;
};

// Counts every invalidation in the process, so that the application can tell a
// frame in which nothing changed.
namespace UE::Slate
{
uint64 GetInvalidationSerial();
void NoteInvalidation();
// Volatile widgets painted in the last paint of any window.
int32 GetVolatileWidgetsPainted();
} // namespace UE::Slate
