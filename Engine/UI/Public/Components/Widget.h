#pragma once

// The base of every UMG widget: what designers and code set (visibility,
// opacity, render transform, enabled, tool tip), its place in a panel (Slot)
// and its Slate face, made on demand by TakeWidget. Changes made here reach
// the Slate widget at once; layout and paint then run for what changed.
//
// A subclass draws through its Slate face: the engine's widgets answer the
// Slate* hooks below (desired size, arrangement, paint, events); a hand-written
// widget overrides RebuildWidget to return its own Slate widget (an
// SLeafWidget) and copies its properties into it in SynchronizeProperties.

#include "Components/SlateWrapperTypes.h"
#include "Components/Visual.h"
#include "Input/Events.h"
#include "Internationalization/Text.h"
#include "Layout/ArrangedChildren.h"
#include "Layout/Geometry.h"
#include "Layout/PaintArgs.h"
#include "Slate/WidgetTransform.h"
#include "Styling/WidgetStyle.h"
#include "Templates/SharedPointer.h"
#include "UObject/Casts.h"

#include <functional>

class APlayerController;
class ULocalPlayer;
class UPanelSlot;
class UPanelWidget;
class UUserWidget;
class SWidget;
class FSlateWindowElementList;
class SWidgetProxy;

class UWidget : public UVisual
{
	DECLARE_VANDREL_CLASS(UWidget, UVisual)
	friend class SWidgetProxy;

public:
	UWidget();

	// The slot of the panel holding this widget; null at the top of a tree.
	UPanelSlot* Slot = nullptr;

	// Properties as the widget's data sets them; change them through the setters.
	FText ToolTipText;
	bool bIsEnabled = true;
	bool bIsVolatile = false;
	ESlateVisibility Visibility = ESlateVisibility::Visible;
	float RenderOpacity = 1.0f;
	FWidgetTransform RenderTransform;
	FVector2D RenderTransformPivot = FVector2D(0.5, 0.5);
	EWidgetClipping Clipping = EWidgetClipping::Inherit;

	virtual void SetVisibility(ESlateVisibility InVisibility);
	ESlateVisibility GetVisibility() const { return Visibility; }
	// Visible, HitTestInvisible or SelfHitTestInvisible.
	bool IsVisible() const;
	void SetRenderOpacity(float InOpacity);
	float GetRenderOpacity() const { return RenderOpacity; }
	void SetRenderTransform(const FWidgetTransform& InTransform);
	void SetRenderScale(const FVector2D& Scale);
	void SetRenderShear(const FVector2D& Shear);
	void SetRenderTransformAngle(float Angle);
	float GetRenderTransformAngle() const { return RenderTransform.Angle; }
	void SetRenderTranslation(const FVector2D& Translation);
	void SetRenderTransformPivot(const FVector2D& Pivot);
	virtual void SetIsEnabled(bool bInIsEnabled);
	bool GetIsEnabled() const { return bIsEnabled; }
	void SetToolTipText(const FText& InToolTipText);
	void SetClipping(EWidgetClipping InClipping);
	EWidgetClipping GetClipping() const { return Clipping; }
	// A volatile widget is painted again every frame (for what it draws from the world).
	void ForceVolatile(bool bForce);

	// Pointer and focus, as the application sees them.
	bool IsHovered() const;
	bool HasKeyboardFocus() const;
	bool HasFocusedDescendants() const;
	bool HasAnyUserFocus() const { return HasKeyboardFocus(); }
	// Gives the keyboard focus to this widget (when its Slate widget takes focus).
	void SetKeyboardFocus();
	void SetFocus() { SetKeyboardFocus(); }
	void SetUserFocus(APlayerController* PlayerController) { SetKeyboardFocus(); }

	// The tree.
	UPanelWidget* GetParent() const;
	// Takes the widget out of its panel (a user widget also out of the viewport).
	virtual void RemoveFromParent();
	// The user widget whose tree holds this widget, or null.
	UUserWidget* GetOwningUserWidget() const;

	// Geometry from the last layout, in the viewport's pixels (zero before the first).
	const FGeometry& GetCachedGeometry() const;
	const FGeometry& GetTickSpaceGeometry() const { return GetCachedGeometry(); }
	const FGeometry& GetPaintSpaceGeometry() const { return GetCachedGeometry(); }
	// The size the widget asks for, as the last prepass measured it.
	FVector2D GetDesiredSize() const;
	// Measures the widget now, so that GetDesiredSize is current.
	void ForceLayoutPrepass();
	void InvalidateLayoutAndVolatility();

	// The Slate face: made (RebuildWidget, then SynchronizeProperties) on first use.
	TSharedRef<SWidget> TakeWidget();
	TSharedPtr<SWidget> GetCachedWidget() const { return MyWidget; }
	// Pushes the properties into the Slate widget.
	virtual void SynchronizeProperties();
	void ReleaseSlateResources(bool bReleaseChildren) override;

	// The player this widget's owner was made for.
	virtual APlayerController* GetOwningPlayer() const;
	virtual ULocalPlayer* GetOwningLocalPlayer() const;
	UWorld* GetWorld() const override;

	// The Slate widget type this widget shows as ("STextBlock", "SBox", ...).
	virtual FName GetSlateTypeName() const { return FName(TEXT("SWidget")); }

protected:
	virtual TSharedRef<SWidget> RebuildWidget();
	virtual void OnWidgetRebuilt() {}
	// Work for the Slate face to redo; nothing before it exists.
	void InvalidateSlate(EInvalidateWidgetReason Reason) const;
	void BeginDestroy() override;

	// The Slate face's hooks (the engine's widgets answer these).
	virtual int32 GetSlateChildCount() const { return 0; }
	virtual UWidget* GetSlateChild(int32 Index) const { return nullptr; }
	virtual FVector2D SlateComputeDesiredSize(float LayoutScaleMultiplier) const
	{
		return FVector2D::ZeroVector;
	}
	virtual void SlateArrangeChildren(const FGeometry& AllottedGeometry,
	                                  FArrangedChildren& ArrangedChildren) const
	{
	}
	virtual int32 SlatePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
	                         const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
	                         int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const;
	virtual bool SlateSupportsKeyboardFocus() const { return false; }
	virtual FReply SlateOnPreviewKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent);
	virtual FReply SlateOnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent);
	virtual FReply SlateOnKeyUp(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent);
	virtual FReply SlateOnKeyChar(const FGeometry& MyGeometry, const FCharacterEvent& InCharacterEvent);
	virtual FReply SlateOnPreviewMouseButtonDown(const FGeometry& MyGeometry,
	                                             const FPointerEvent& MouseEvent);
	virtual FReply SlateOnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent);
	virtual FReply SlateOnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent);
	virtual FReply SlateOnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent);
	virtual FReply SlateOnMouseWheel(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent);
	virtual void SlateOnMouseEnter(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) {}
	virtual void SlateOnMouseLeave(const FPointerEvent& MouseEvent) {}
	virtual void SlateOnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent) {}
	virtual FReply SlateOnFocusReceived(const FGeometry& MyGeometry, const FFocusEvent& InFocusEvent);
	virtual void SlateOnFocusLost(const FFocusEvent& InFocusEvent) {}
	virtual void SlateTick(const FGeometry& AllottedGeometry, float InDeltaTime) {}

	// Paints the widget's arranged visible children on LayerId (each above the
	// last with bLayerPerChild).
	int32 PaintChildren(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
	                    const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
	                    int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled,
	                    bool bLayerPerChild) const;
	// The Slate face of this widget (null before TakeWidget).
	TSharedPtr<SWidget> MyWidget;
};

namespace UE::UI
{
// Runs NativeConstruct on every user widget in Widget's subtree that has not
// run it since it last left the screen, deepest first.
void ConstructUserWidgetsIn(UWidget* Widget);
// Runs NativeDestruct on every constructed user widget in the subtree.
void DestructUserWidgetsIn(UWidget* Widget);
// Whether the widget's tree is on screen (its top user widget is in the
// viewport or shown by a widget component).
bool IsInLiveTree(const UWidget* Widget);
// Calls Visitor for Widget and every widget below it, nested user widgets'
// trees included, parents first.
void ForEachWidgetInSubtree(UWidget* Widget, const std::function<void(UWidget*)>& Visitor);
} // namespace UE::UI
