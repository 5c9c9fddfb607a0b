#pragma once

// A widget made of other widgets: a widget Blueprint's class (a data file under
// Content/UI/ naming its parent class and its tree) or a C++ class, made for a
// player with CreateWidget. Making it builds its tree and binds every
// registered widget member whose name and class match a child; the rest stay
// null. It is shown by adding it to the viewport (z-ordered) or to a panel.
//
// Lifetime on screen: NativeOnInitialized once when made; NativeConstruct each
// time it comes on screen (added to the viewport, or to a panel that is on
// screen); NativeTick every frame while on screen and visible; NativeDestruct
// each time it leaves (RemoveFromParent, or its parent leaving).

#include "Blueprint/WidgetTree.h"
#include "Components/Widget.h"
#include "Layout/Margin.h"
#include "Styling/SlateColor.h"
#include "Templates/SubclassOf.h"
#include "UObject/Casts.h"
#include "Widgets/Layout/Anchors.h"

class APawn;
class APlayerState;
class UGameInstance;
class UWidgetComponent;

class UUserWidget : public UWidget
{
	DECLARE_VANDREL_CLASS(UUserWidget, UWidget)

public:
	UUserWidget();

	// The tree; the class's data fills it when the widget is made.
	UWidgetTree* WidgetTree = nullptr;
	FLinearColor ColorAndOpacity = FLinearColor::White;
	FSlateColor ForegroundColor = FSlateColor(FLinearColor::White);
	FMargin Padding;
	bool bIsFocusable = false;

	// Builds the tree from the class's data and binds the members (once); true when it ran now or before.
	bool Initialize();

	// Shows the widget over the game view, above the widgets of lower ZOrder.
	void AddToViewport(int32 ZOrder = 0);
	bool AddToPlayerScreen(int32 ZOrder = 0);
	void RemoveFromParent() override;
	bool IsInViewport() const;
	// The order AddToViewport gave (0 until it ran).
	int32 GetViewportZOrder() const { return ViewportZOrder; }
	// Where it sits in the viewport: Position in pixels (in layout units with
	// bRemoveDPIScale false), its top left unless the alignment says otherwise;
	// without a desired size it takes its own desired size.
	void SetPositionInViewport(FVector2D Position, bool bRemoveDPIScale = true);
	void SetDesiredSizeInViewport(FVector2D Size);
	void SetAnchorsInViewport(FAnchors Anchors);
	void SetAlignmentInViewport(FVector2D Alignment);
	FAnchors GetAnchorsInViewport() const { return ViewportAnchors; }
	FVector2D GetAlignmentInViewport() const { return ViewportAlignment; }

	void SetColorAndOpacity(FLinearColor InColorAndOpacity);
	void SetPadding(FMargin InPadding);
	void SetIsFocusable(bool bInIsFocusable) { bIsFocusable = bInIsFocusable; }
	bool IsFocusable() const { return bIsFocusable; }

	// Who it was made for.
	APlayerController* GetOwningPlayer() const override;
	void SetOwningPlayer(APlayerController* LocalPlayerController);
	ULocalPlayer* GetOwningLocalPlayer() const override;
	APawn* GetOwningPlayerPawn() const;
	APlayerState* GetOwningPlayerState() const;
	UGameInstance* GetGameInstance() const;
	UWorld* GetWorld() const override;

	// Whether NativeConstruct has run since it last came on screen.
	bool IsConstructed() const { return bConstructed; }
	// Runs NativeConstruct / NativeDestruct when the state changes (the tree calls these).
	void ConstructIfNeeded();
	void DestructIfConstructed();
	// Set by a widget component that shows this widget in the world.
	void SetHostComponent(UWidgetComponent* Component) { HostComponent = Component; }
	UWidgetComponent* GetHostComponent() const { return HostComponent; }

	FName GetSlateTypeName() const override { return FName(TEXT("SObjectWidget")); }

	// Made by CreateWidget; the owner is set before Initialize.
	static UUserWidget* CreateWidgetInstance(UObject* OwningObject, UClass* UserWidgetClass,
	                                         FName WidgetName);

protected:
	virtual void NativeOnInitialized() {}
	virtual void NativePreConstruct() {}
	virtual void NativeConstruct() {}
	virtual void NativeDestruct() {}
	virtual void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) {}
	// Draws over the widget's children; returns the highest layer used.
	virtual int32 NativePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
	                          const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
	                          int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
	{
		return LayerId;
	}
	virtual bool NativeSupportsKeyboardFocus() const { return bIsFocusable; }
	virtual FReply NativeOnFocusReceived(const FGeometry& InGeometry, const FFocusEvent& InFocusEvent)
	{
		return FReply::Unhandled();
	}
	virtual void NativeOnFocusLost(const FFocusEvent& InFocusEvent) {}
	virtual FReply NativeOnPreviewKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
	{
		return FReply::Unhandled();
	}
	virtual FReply NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
	{
		return FReply::Unhandled();
	}
	virtual FReply NativeOnKeyUp(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
	{
		return FReply::Unhandled();
	}
	virtual FReply NativeOnKeyChar(const FGeometry& InGeometry, const FCharacterEvent& InCharEvent)
	{
		return FReply::Unhandled();
	}
	virtual FReply NativeOnPreviewMouseButtonDown(const FGeometry& InGeometry,
	                                              const FPointerEvent& InMouseEvent)
	{
		return FReply::Unhandled();
	}
	virtual FReply NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
	{
		return FReply::Unhandled();
	}
	virtual FReply NativeOnMouseButtonUp(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
	{
		return FReply::Unhandled();
	}
	virtual FReply NativeOnMouseMove(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
	{
		return FReply::Unhandled();
	}
	virtual FReply NativeOnMouseWheel(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
	{
		return FReply::Unhandled();
	}
	virtual void NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) {}
	virtual void NativeOnMouseLeave(const FPointerEvent& InMouseEvent) {}
	virtual void NativeOnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent) {}

	int32 GetSlateChildCount() const override;
	UWidget* GetSlateChild(int32 Index) const override;
	FVector2D SlateComputeDesiredSize(float LayoutScaleMultiplier) const override;
	void SlateArrangeChildren(const FGeometry& AllottedGeometry,
	                          FArrangedChildren& ArrangedChildren) const override;
	int32 SlatePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
	                 const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
	                 const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;
	bool SlateSupportsKeyboardFocus() const override { return NativeSupportsKeyboardFocus(); }
	FReply SlateOnPreviewKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
	FReply SlateOnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
	FReply SlateOnKeyUp(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
	FReply SlateOnKeyChar(const FGeometry& MyGeometry, const FCharacterEvent& InCharacterEvent) override;
	FReply SlateOnPreviewMouseButtonDown(const FGeometry& MyGeometry,
	                                     const FPointerEvent& MouseEvent) override;
	FReply SlateOnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply SlateOnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply SlateOnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply SlateOnMouseWheel(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	void SlateOnMouseEnter(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	void SlateOnMouseLeave(const FPointerEvent& MouseEvent) override;
	void SlateOnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent) override;
	FReply SlateOnFocusReceived(const FGeometry& MyGeometry, const FFocusEvent& InFocusEvent) override;
	void SlateOnFocusLost(const FFocusEvent& InFocusEvent) override;
	void SlateTick(const FGeometry& AllottedGeometry, float InDeltaTime) override;
	void BeginDestroy() override;

private:
	friend class FWidgetBlueprintLoader;
	void PushViewportLayout();

	TWeakObjectPtr<APlayerController> PlayerContext;
	TWeakObjectPtr<UGameInstance> GameInstanceContext;
	UWidgetComponent* HostComponent = nullptr;
	bool bInitialized = false;
	bool bConstructed = false;
	bool bInViewport = false;
	int32 ViewportZOrder = 0;
	FAnchors ViewportAnchors = FAnchors(0.0f, 0.0f, 1.0f, 1.0f);
	FMargin ViewportOffsets;
	FVector2D ViewportAlignment = FVector2D::ZeroVector;
	bool bViewportSizeSet = false;
};

// Makes a widget of UserWidgetClass for a player (or a game instance, a world,
// another widget: their player). Null, with a warning, for a null or abstract
// class, one that is no user widget, or on a dedicated server.
namespace UE::UI
{
UUserWidget* CreateUserWidget(UObject* OwningObject, UClass* UserWidgetClass, FName WidgetName = NAME_None);
}

template <typename WidgetT = UUserWidget, typename OwnerT>
WidgetT* CreateWidget(OwnerT* OwningObject, TSubclassOf<UUserWidget> UserWidgetClass = WidgetT::StaticClass(),
                      FName WidgetName = NAME_None)
{
	return Cast<WidgetT>(UE::UI::CreateUserWidget(OwningObject, UserWidgetClass.Get(), WidgetName));
}
