/*
 * Implements the user widget's life: creation, building its tree, going into and out of the game
 * viewport, and handing layout, paint and input on. CreateUserWidget vets the class, then
 * CreateWidgetInstance finds the player and game instance, makes the object and calls Initialize,
 * which does its work once. Construction is a separate, later step that can be undone and repeated
 * as the widget is shown and removed. Anchors, offsets and alignment are kept in members even
 * while the widget is not shown; AddToViewport reads them, and the setters push changes to a
 * widget already there. The Slate methods for input pass their events to Native hooks.
 */
#include "Blueprint/UserWidget.h"

#include "Blueprint/WidgetBlueprintLoader.h"
#include "Blueprint/WidgetLook.h"
#include "Components/PanelWidget.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "Misc/EngineFlavour.h"
#include "UILog.h"
#include "UObject/ClassBuilder.h"
#include "Widgets/SViewport.h"

IMPLEMENT_VANDREL_CLASS(UUserWidget, UMG) {}

VANDREL_WIDGET_LOOK(UUserWidget)
{
	using UE::UI::FWidgetLook;
	FWidgetLook::Field(TEXT("ColorAndOpacity"), &UUserWidget::ColorAndOpacity);
	FWidgetLook::Field(TEXT("ForegroundColor"), &UUserWidget::ForegroundColor);
	FWidgetLook::Field(TEXT("Padding"), &UUserWidget::Padding);
	FWidgetLook::Field(TEXT("bIsFocusable"), &UUserWidget::bIsFocusable);
}

namespace UE::UI
{
// Returns null with a warning for a class it cannot use, so callers must check the result. The
// null test has to come first, since the later ones dereference the class.
UUserWidget* CreateUserWidget(UObject* OwningObject, UClass* UserWidgetClass, FName WidgetName)
{
	if (UserWidgetClass == nullptr)
	{
		UE_LOG(LogUMG, Warning, TEXT("CreateWidget called with a null class"));
		return nullptr;
	}
	// IsChildOf also holds for the class itself, so a plain UUserWidget may be created.
	if (!UserWidgetClass->IsChildOf(UUserWidget::StaticClass()))
	{
		UE_LOG(LogUMG, Warning, TEXT("CreateWidget: %s is no user widget class"),
		       *UserWidgetClass->GetPathName());
		return nullptr;
	}
	if (!UserWidgetClass->CanCreateObjects())
	{
		UE_LOG(LogUMG, Warning, TEXT("CreateWidget: %s is abstract"), *UserWidgetClass->GetPathName());
		return nullptr;
	}
	if (IsRunningDedicatedServer())
	{
		UE_LOG(LogUMG, Warning, TEXT("CreateWidget: a dedicated server shows no widgets (%s)"),
		       *UserWidgetClass->GetName());
		return nullptr;
	}
	return UUserWidget::CreateWidgetInstance(OwningObject, UserWidgetClass, WidgetName);
}
} // namespace UE::UI

UUserWidget::UUserWidget()
{
	// A screen over the world takes the pointer only where it shows something that does.
	Visibility = ESlateVisibility::SelfHitTestInvisible;
}

// Takes a player controller, a game instance, another user widget or a world as owner. The
// branches fill in what the owner gives directly, then the two steps after them derive a missing
// player from the instance or a missing instance from the player's world. With a world as owner,
// for example, the instance comes from the world and the player is that instance's first local
// controller. With any other owner both stay null and the widget is still created.
UUserWidget* UUserWidget::CreateWidgetInstance(UObject* OwningObject, UClass* UserWidgetClass,
                                               FName WidgetName)
{
	APlayerController* Player = nullptr;
	UGameInstance* Instance = nullptr;
	if (APlayerController* AsPlayer = Cast<APlayerController>(OwningObject))
	{
		Player = AsPlayer;
	}
	else if (UGameInstance* AsInstance = Cast<UGameInstance>(OwningObject))
	{
		Instance = AsInstance;
	}
	else if (UUserWidget* AsWidget = Cast<UUserWidget>(OwningObject))
	{
		Player = AsWidget->GetOwningPlayer();
		Instance = AsWidget->GameInstanceContext.Get();
	}
	else if (UWorld* AsWorld = Cast<UWorld>(OwningObject))
	{
		Instance = AsWorld->GetGameInstance();
	}
	if (Player == nullptr && Instance != nullptr)
	{
		Player = Instance->GetFirstLocalPlayerController();
	}
	if (Instance == nullptr && Player != nullptr && Player->GetWorld() != nullptr)
	{
		Instance = Player->GetWorld()->GetGameInstance();
	}
	UObject* Outer = OwningObject;
	// A widget made by another user widget is placed in that widget's tree; if the owner has no
	// tree yet, the owner itself is the outer.
	if (UUserWidget* AsWidget = Cast<UUserWidget>(OwningObject);
	    AsWidget != nullptr && AsWidget->WidgetTree != nullptr)
	{
		Outer = AsWidget->WidgetTree;
	}
	UUserWidget* Widget = NewObject<UUserWidget>(Outer, UserWidgetClass, WidgetName);
	if (Widget == nullptr)
	{
		return nullptr;
	}
	// Both contexts must be set before Initialize, because NativeOnInitialized may already ask for
	// the owning player or the world.
	Widget->PlayerContext = Player;
	Widget->GameInstanceContext = Instance;
	Widget->Initialize();
	return Widget;
}

bool UUserWidget::Initialize()
{
	if (bInitialized)
	{
		return true;
	}
	// Raised before the work starts, so a call made from within the build or from
	// NativeOnInitialized returns at once and does not build the tree twice.
	bInitialized = true;
	if (WidgetTree == nullptr)
	{
		WidgetTree = NewObject<UWidgetTree>(this, FName(TEXT("WidgetTree")));
	}
	FWidgetBlueprintLoader::BuildTree(this);
	// Binding needs the widgets that BuildTree made, and the hook after it may use the bound
	// members, so these three calls keep this order.
	FWidgetBlueprintLoader::BindMembers(this);
	NativeOnInitialized();
	return true;
}

// The flag goes up before the hooks run, so a nested call cannot construct twice. TakeWidget comes
// before them so that they find a Slate widget to work on.
void UUserWidget::ConstructIfNeeded()
{
	if (!bConstructed)
	{
		bConstructed = true;
		TakeWidget();
		NativePreConstruct();
		NativeConstruct();
	}
}

// Does nothing unless ConstructIfNeeded ran before, so it may be called repeatedly. Once the flag
// is down the widget can be constructed again.
void UUserWidget::DestructIfConstructed()
{
	if (bConstructed)
	{
		bConstructed = false;
		NativeDestruct();
	}
}

// Failure is only logged and leaves bInViewport as it was; AddToPlayerScreen gives the outcome as
// a result.
void UUserWidget::AddToViewport(int32 ZOrder)
{
	if (bInViewport)
	{
		UE_LOG(LogUMG, Warning, TEXT("%s is already in the viewport"), *GetName());
		return;
	}
	// A widget has one place at a time, either in a panel or in the viewport.
	if (GetParent() != nullptr)
	{
		UE_LOG(LogUMG, Warning, TEXT("%s is in %s; take it out before adding it to the viewport"), *GetName(),
		       *GetParent()->GetName());
		return;
	}
	UWorld* World = GetWorld();
	UGameViewportClient* Viewport = World != nullptr ? World->GetGameViewport() : nullptr;
	if (Viewport == nullptr && GEngine != nullptr)
	{
		Viewport = GEngine->GameViewport;
	}
	if (Viewport == nullptr)
	{
		UE_LOG(LogUMG, Warning, TEXT("%s cannot be added to the viewport: there is no game viewport"),
		       *GetName());
		return;
	}
	const TSharedRef<SViewport> ViewportWidget = UE::UI::GetOrCreateViewportWidget(Viewport);
	FViewportSlotLayout Layout;
	Layout.Anchors = ViewportAnchors;
	Layout.Offsets = ViewportOffsets;
	Layout.Alignment = ViewportAlignment;
	// The widget takes its desired size only if no size was set and neither axis is stretched.
	// Anchors from (0, 0) to (1, 0) stretch horizontally, so they switch this off even when no
	// size was set.
	Layout.bAutoSize = !bViewportSizeSet && !ViewportAnchors.IsStretchedHorizontal() &&
	                   !ViewportAnchors.IsStretchedVertical();
	ViewportWidget->AddViewportWidgetContent(TakeWidget(), ZOrder, Layout);
	// Set before construction, so that a position or size set from NativeConstruct passes the
	// check in PushViewportLayout and takes effect at once.
	bInViewport = true;
	ViewportZOrder = ZOrder;
	UE::UI::ConstructUserWidgetsIn(this);
}

// Also true when the widget was in the viewport already; ZOrder then changes nothing.
bool UUserWidget::AddToPlayerScreen(int32 ZOrder)
{
	AddToViewport(ZOrder);
	return bInViewport;
}

// A widget that is not in the viewport is left to the base class, which takes it out of its panel.
void UUserWidget::RemoveFromParent()
{
	if (!bInViewport)
	{
		UWidget::RemoveFromParent();
		return;
	}
	// Destruction runs while the widget is still in place, so NativeDestruct sees it as it was
	// shown.
	UE::UI::DestructUserWidgetsIn(this);
	// Cleared before the viewport is looked up, so the widget counts as removed even if no
	// viewport is left to take it from.
	bInViewport = false;
	UWorld* World = GetWorld();
	UGameViewportClient* Viewport = World != nullptr ? World->GetGameViewport() : nullptr;
	if (Viewport == nullptr && GEngine != nullptr)
	{
		Viewport = GEngine->GameViewport;
	}
	const TSharedPtr<SViewport> ViewportWidget =
	    Viewport != nullptr ? Viewport->GetGameViewportWidget() : nullptr;
	if (ViewportWidget.IsValid() && MyWidget.IsValid())
	{
		// Focus has to be read before the removal, since afterwards the widget is no longer part
		// of the viewport's content. If it or a descendant held focus, the game viewport gets it,
		// so that key input does not stay with a widget that is gone.
		const bool bHeldFocus = MyWidget->HasKeyboardFocus() || MyWidget->HasFocusedDescendants();
		ViewportWidget->RemoveViewportWidgetContent(MyWidget.ToSharedRef());
		if (bHeldFocus && FSlateApplication::IsInitialized())
		{
			FSlateApplication::Get().SetAllUserFocusToGameViewport(EFocusCause::Cleared);
		}
	}
}

bool UUserWidget::IsInViewport() const
{
	return bInViewport;
}

// Sends the stored layout to a widget that is already shown. Outside the viewport it returns early
// and loses nothing, since AddToViewport reads the same members.
void UUserWidget::PushViewportLayout()
{
	if (!bInViewport || !MyWidget.IsValid())
	{
		return;
	}
	UWorld* World = GetWorld();
	UGameViewportClient* Viewport = World != nullptr ? World->GetGameViewport() : nullptr;
	if (Viewport == nullptr && GEngine != nullptr)
	{
		Viewport = GEngine->GameViewport;
	}
	if (const TSharedPtr<SViewport> ViewportWidget =
	        Viewport != nullptr ? Viewport->GetGameViewportWidget() : nullptr)
	{
		FViewportSlotLayout Layout;
		Layout.Anchors = ViewportAnchors;
		Layout.Offsets = ViewportOffsets;
		Layout.Alignment = ViewportAlignment;
		// Must stay the same rule as in AddToViewport, or the first setter called after adding
		// would change how the widget is sized.
		Layout.bAutoSize = !bViewportSizeSet && !ViewportAnchors.IsStretchedHorizontal() &&
		                   !ViewportAnchors.IsStretchedVertical();
		ViewportWidget->SetContentLayout(MyWidget.Get(), Layout);
	}
}

void UUserWidget::SetPositionInViewport(FVector2D Position, bool bRemoveDPIScale)
{
	if (bRemoveDPIScale)
	{
		UWorld* World = GetWorld();
		const UGameViewportClient* Viewport = World != nullptr ? World->GetGameViewport() : nullptr;
		if (Viewport == nullptr && GEngine != nullptr)
		{
			Viewport = GEngine->GameViewport;
		}
		const float Scale = Viewport != nullptr ? Viewport->GetDPIScale() : 1.0f;
		// A scale of zero would divide by zero; the position is then used as given.
		if (Scale > 0.0f)
		{
			Position /= Scale;
		}
	}
	ViewportAnchors = FAnchors(0.0f, 0.0f);
	ViewportOffsets.Left = static_cast<float>(Position.X);
	ViewportOffsets.Top = static_cast<float>(Position.Y);
	PushViewportLayout();
}

void UUserWidget::SetDesiredSizeInViewport(FVector2D Size)
{
	// On an axis that is not stretched, Right and Bottom hold the width and height, not a distance
	// from the far edge.
	ViewportOffsets.Right = static_cast<float>(Size.X);
	ViewportOffsets.Bottom = static_cast<float>(Size.Y);
	// Switches automatic sizing off in both places that fill in a layout.
	bViewportSizeSet = true;
	PushViewportLayout();
}

void UUserWidget::SetAnchorsInViewport(FAnchors Anchors)
{
	ViewportAnchors = Anchors;
	PushViewportLayout();
}

void UUserWidget::SetAlignmentInViewport(FVector2D Alignment)
{
	ViewportAlignment = Alignment;
	PushViewportLayout();
}

void UUserWidget::SetColorAndOpacity(FLinearColor InColorAndOpacity)
{
	ColorAndOpacity = InColorAndOpacity;
	// The tint changes no sizes, so a repaint is enough.
	InvalidateSlate(EInvalidateWidgetReason::Paint);
}

void UUserWidget::SetPadding(FMargin InPadding)
{
	Padding = InPadding;
	// Padding is part of the desired size and moves the root, so the layout has to be done again.
	InvalidateSlate(EInvalidateWidgetReason::Layout);
}

APlayerController* UUserWidget::GetOwningPlayer() const
{
	return PlayerContext.Get();
}

void UUserWidget::SetOwningPlayer(APlayerController* LocalPlayerController)
{
	// The game instance stays as it was, while GetWorld follows the new player at once because it
	// asks the player first.
	PlayerContext = LocalPlayerController;
}

// Null without an owning player, as with the pawn and the player state below.
ULocalPlayer* UUserWidget::GetOwningLocalPlayer() const
{
	const APlayerController* Player = GetOwningPlayer();
	return Player != nullptr ? Player->GetLocalPlayer() : nullptr;
}

APawn* UUserWidget::GetOwningPlayerPawn() const
{
	const APlayerController* Player = GetOwningPlayer();
	return Player != nullptr ? Player->GetPawn() : nullptr;
}

APlayerState* UUserWidget::GetOwningPlayerState() const
{
	const APlayerController* Player = GetOwningPlayer();
	return Player != nullptr ? Player->PlayerState : nullptr;
}

UGameInstance* UUserWidget::GetGameInstance() const
{
	if (UGameInstance* Instance = GameInstanceContext.Get())
	{
		return Instance;
	}
	const UWorld* World = GetWorld();
	return World != nullptr ? World->GetGameInstance() : nullptr;
}

// The first context that is set decides: a player without a world gives null, and the game
// instance is not tried. The outer serves only when neither is set, which lets a nested widget
// reach the world through the tree it belongs to.
UWorld* UUserWidget::GetWorld() const
{
	if (const APlayerController* Player = PlayerContext.Get())
	{
		return Player->GetWorld();
	}
	if (const UGameInstance* Instance = GameInstanceContext.Get())
	{
		return Instance->GetWorld();
	}
	const UObject* Outer = GetOuter();
	return Outer != nullptr ? Outer->GetWorld() : nullptr;
}

int32 UUserWidget::GetSlateChildCount() const
{
	return WidgetTree != nullptr && WidgetTree->RootWidget != nullptr ? 1 : 0;
}

UWidget* UUserWidget::GetSlateChild(int32 Index) const
{
	// The root is the sole child, so the index makes no difference; the result is null when there
	// is no tree or no root.
	return WidgetTree != nullptr ? WidgetTree->RootWidget : nullptr;
}

// Padding plus the root's desired size: with 4 on each side and a root of 100 × 20 the result is
// 108 × 28. A collapsed or missing root leaves the padding alone.
FVector2D UUserWidget::SlateComputeDesiredSize(float LayoutScaleMultiplier) const
{
	FVector2D Desired = Padding.GetDesiredSize();
	if (UWidget* Root = GetSlateChild(0))
	{
		const TSharedRef<SWidget> Child = Root->TakeWidget();
		if (Child->GetVisibility() != EVisibility::Collapsed)
		{
			Desired += Child->GetDesiredSize();
		}
	}
	return Desired;
}

void UUserWidget::SlateArrangeChildren(const FGeometry& AllottedGeometry,
                                       FArrangedChildren& ArrangedChildren) const
{
	if (UWidget* Root = GetSlateChild(0))
	{
		const TSharedRef<SWidget> Child = Root->TakeWidget();
		const FVector2D Size = AllottedGeometry.GetLocalSize() - Padding.GetDesiredSize();
		// The root gets what the padding leaves, never less than zero: a width of 10 with 8 on
		// both sides would be 10 - 16 = -6 and becomes 0.
		ArrangedChildren.AddWidget(FArrangedWidget(
		    Child, AllottedGeometry.MakeChild(*Child, Padding.GetTopLeft(),
		                                      FVector2D(std::max(0.0, Size.X), std::max(0.0, Size.Y)))));
	}
}

int32 UUserWidget::SlatePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                              const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
                              int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	FWidgetStyle ContentStyle = InWidgetStyle;
	// The widget's tint is blended into the one handed down, so it carries on to the whole
	// content.
	ContentStyle.BlendColorAndOpacityTint(ColorAndOpacity);
	// Resolved against the incoming foreground, so a colour set to inherit takes over the
	// parent's.
	ContentStyle.SetForegroundColor(ForegroundColor.GetColor(InWidgetStyle.GetForegroundColor()));
	const int32 MaxLayer = PaintChildren(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId,
	                                     ContentStyle, bParentEnabled, false);
	// NativePaint starts at the highest layer the children used, so its drawing is not placed
	// beneath them. The larger of the two layers is returned, so the caller knows how far up this
	// widget reached.
	return std::max(MaxLayer, NativePaint(Args, AllottedGeometry, MyCullingRect, OutDrawElements, MaxLayer,
	                                      ContentStyle, bParentEnabled));
}

// This and the other input methods below return the hook's reply unchanged, so the hook decides
// whether the event counts as handled.
FReply UUserWidget::SlateOnPreviewKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	return NativeOnPreviewKeyDown(MyGeometry, InKeyEvent);
}

FReply UUserWidget::SlateOnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	return NativeOnKeyDown(MyGeometry, InKeyEvent);
}

FReply UUserWidget::SlateOnKeyUp(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	return NativeOnKeyUp(MyGeometry, InKeyEvent);
}

FReply UUserWidget::SlateOnKeyChar(const FGeometry& MyGeometry, const FCharacterEvent& InCharacterEvent)
{
	return NativeOnKeyChar(MyGeometry, InCharacterEvent);
}

FReply UUserWidget::SlateOnPreviewMouseButtonDown(const FGeometry& MyGeometry,
                                                  const FPointerEvent& MouseEvent)
{
	return NativeOnPreviewMouseButtonDown(MyGeometry, MouseEvent);
}

FReply UUserWidget::SlateOnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	return NativeOnMouseButtonDown(MyGeometry, MouseEvent);
}

FReply UUserWidget::SlateOnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	return NativeOnMouseButtonUp(MyGeometry, MouseEvent);
}

FReply UUserWidget::SlateOnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	return NativeOnMouseMove(MyGeometry, MouseEvent);
}

FReply UUserWidget::SlateOnMouseWheel(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	return NativeOnMouseWheel(MyGeometry, MouseEvent);
}

void UUserWidget::SlateOnMouseEnter(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	NativeOnMouseEnter(MyGeometry, MouseEvent);
}

void UUserWidget::SlateOnMouseLeave(const FPointerEvent& MouseEvent)
{
	NativeOnMouseLeave(MouseEvent);
}

void UUserWidget::SlateOnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent)
{
	NativeOnMouseCaptureLost(CaptureLostEvent);
}

FReply UUserWidget::SlateOnFocusReceived(const FGeometry& MyGeometry, const FFocusEvent& InFocusEvent)
{
	return NativeOnFocusReceived(MyGeometry, InFocusEvent);
}

void UUserWidget::SlateOnFocusLost(const FFocusEvent& InFocusEvent)
{
	NativeOnFocusLost(InFocusEvent);
}

void UUserWidget::SlateTick(const FGeometry& AllottedGeometry, float InDeltaTime)
{
	// Keeps NativeTick from running on a widget that has not been constructed or has been
	// destructed since.
	if (bConstructed)
	{
		NativeTick(AllottedGeometry, InDeltaTime);
	}
}

// Leaves the viewport first, while the object is still whole. DestructIfConstructed then covers a
// widget that was constructed inside a panel, and does nothing if the removal already destructed
// it. The base class comes last because the steps before it still use the widget.
void UUserWidget::BeginDestroy()
{
	if (bInViewport)
	{
		RemoveFromParent();
	}
	DestructIfConstructed();
	UWidget::BeginDestroy();
}
