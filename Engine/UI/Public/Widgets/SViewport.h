#pragma once

// The game's viewport as a widget: the game view of the world fills it, the
// screen-space widget components (name plates) sit over that, and the widgets
// added to the viewport sit over those in z-order. Its children are laid out in
// layout units: the viewport's pixels divided by the DPI scale.
//
// Keys and pointer events that no widget takes reach the viewport, which hands
// them to the game's input (the first local player's controller), unless the
// input mode is interface-only.

#include "Containers/Array.h"
#include "Layout/Margin.h"
#include "UObject/WeakObjectPtr.h"
#include "Widgets/Layout/Anchors.h"
#include "Widgets/SWidget.h"

class UGameViewportClient;
class APlayerController;

// Where a widget added to the viewport sits: a canvas slot over the whole
// viewport (layout units). By default it fills the viewport.
struct FViewportSlotLayout
{
	FAnchors Anchors = FAnchors(0.0f, 0.0f, 1.0f, 1.0f);
	FMargin Offsets;
	FVector2D Alignment = FVector2D::ZeroVector;
	// The widget's own desired size instead of Offsets.Right/Bottom.
	bool bAutoSize = false;
};

class SViewport : public SWidget
{
public:
	explicit SViewport(UGameViewportClient* InViewportClient);

	UGameViewportClient* GetViewportClient() const;
	// The DPI scale the contents are laid out at.
	float GetDPIScale() const;

	// Contents in z-order (equal orders keep the order they were added in).
	void AddViewportWidgetContent(const TSharedRef<SWidget>& Content, int32 ZOrder,
	                              const FViewportSlotLayout& Layout = FViewportSlotLayout());
	void RemoveViewportWidgetContent(const TSharedRef<SWidget>& Content);
	bool HasViewportWidgetContent(const SWidget* Content) const;
	void SetContentLayout(const SWidget* Content, const FViewportSlotLayout& Layout);
	const FViewportSlotLayout* GetContentLayout(const SWidget* Content) const;
	void RemoveAllViewportWidgets();
	// The contents, lowest first.
	TArray<TSharedRef<SWidget>> GetContents() const;

	// Screen-space widgets over the game view (widget components); the owner
	// refreshes them every frame with their pixel positions.
	struct FScreenLayerEntry
	{
		TSharedRef<SWidget> Widget;
		// Pixels from the viewport's top left of the widget's pivot point.
		FVector2D ScreenPosition;
		// Layout units; zero takes the widget's desired size.
		FVector2D DrawSize;
		FVector2D Pivot;
	};
	void SetScreenLayer(TArray<FScreenLayerEntry> Entries);
	const TArray<FScreenLayerEntry>& GetScreenLayer() const { return ScreenLayer; }

	// Interface-only input: nothing reaches the game.
	void SetIgnoreInput(bool bInIgnoreInput) { bIgnoreInput = bInIgnoreInput; }
	bool IgnoreInput() const { return bIgnoreInput; }
	// Whether the viewport holds the mouse now (its capture mode and buttons decide).
	bool HasViewportMouseCapture() const;

	int32 GetNumChildren() const override;
	TSharedRef<SWidget> GetChildAt(int32 Index) const override;
	FName GetType() const override { return FName(TEXT("SViewport")); }
	bool SupportsKeyboardFocus() const override { return true; }

	FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
	FReply OnKeyUp(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
	FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply OnMouseWheel(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	void OnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent) override;

	// The controller the game's input goes to: the first local player's.
	APlayerController* GetGamePlayerController() const;
	// Hands a key event to the game's input; false when nothing took it.
	bool SendKeyToGame(const FKey& Key, EInputEvent Event, float AxisValue = 0.0f) const;

protected:
	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
	void OnArrangeChildren(const FGeometry& AllottedGeometry,
	                       FArrangedChildren& ArrangedChildren) const override;
	int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
	              FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
	              bool bParentEnabled) const override;

private:
	struct FContent
	{
		TSharedRef<SWidget> Widget;
		int32 ZOrder;
		FViewportSlotLayout Layout;
	};
	// The contents' own geometry: the viewport's box in layout units at the DPI scale.
	FGeometry MakeContentGeometry(const FGeometry& AllottedGeometry) const;

	TWeakObjectPtr<UGameViewportClient> ViewportClient;
	TArray<FContent> Contents;
	TArray<FScreenLayerEntry> ScreenLayer;
	bool bIgnoreInput = false;
	bool bMouseCaptured = false;
};

namespace UE::UI
{
// The widget of Viewport (made on first use), shown in the application's game
// window when there is an application.
TSharedRef<SViewport> GetOrCreateViewportWidget(UGameViewportClient* Viewport);
} // namespace UE::UI
