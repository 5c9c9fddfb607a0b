/*
 * Static helpers that let game code find user widgets on the game viewport, switch a player's
 * input mode, and ask for viewport scale, size, geometry and mouse position. The viewport queries
 * go through ViewportOf, which turns a context object into a viewport client, and return a neutral
 * value when there is none. Viewport results are given in layout units where the code divides by
 * the DPI scale, and in the client's own units elsewhere. Calls into Slate first check that the
 * application is initialised.
 */
#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Blueprint/WidgetLayoutLibrary.h"
#include "Components/BorderSlot.h"
#include "Components/ButtonSlot.h"
#include "Components/CanvasPanelSlot.h"
#include "Components/HorizontalBoxSlot.h"
#include "Components/OverlaySlot.h"
#include "Components/ScrollBoxSlot.h"
#include "Components/SizeBoxSlot.h"
#include "Components/UniformGridSlot.h"
#include "Components/VerticalBoxSlot.h"
#include "Components/WidgetComponent.h"
#include "Components/WrapBoxSlot.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/PlayerController.h"
#include "Slate/SWidgetProxy.h"
#include "UObject/ClassBuilder.h"
#include "Widgets/SViewport.h"

IMPLEMENT_VANDREL_CLASS(UWidgetBlueprintLibrary, UMG) {}
IMPLEMENT_VANDREL_CLASS(UWidgetLayoutLibrary, UMG) {}

namespace
{
// Prefers the viewport of the context's world and falls back to the engine's global one, also when
// the context is null or has no world. A dedicated server world gets no fallback, so it yields
// null instead of a viewport that belongs to another world in the same process.
UGameViewportClient* ViewportOf(const UObject* WorldContextObject)
{
	const UWorld* World = WorldContextObject != nullptr ? WorldContextObject->GetWorld() : nullptr;
	UGameViewportClient* Viewport = World != nullptr ? World->GetGameViewport() : nullptr;
	if (Viewport == nullptr && GEngine != nullptr &&
	    (World == nullptr || World->GetNetMode() != NM_DedicatedServer))
	{
		Viewport = GEngine->GameViewport;
	}
	return Viewport;
}

// Viewport content can be any Slate widget. Only an SWidgetProxy leads back to a UObject, so plain
// Slate content gives null, as does a proxy whose owner is no user widget.
UUserWidget* UserWidgetOf(const TSharedRef<SWidget>& Widget)
{
	const SWidgetProxy* Proxy = dynamic_cast<const SWidgetProxy*>(&Widget.Get());
	return Proxy != nullptr ? Cast<UUserWidget>(Proxy->GetOwner()) : nullptr;
}
} // namespace

void UWidgetBlueprintLibrary::GetAllWidgetsOfClass(UObject* WorldContextObject,
                                                   TArray<UUserWidget*>& FoundWidgets,
                                                   TSubclassOf<UUserWidget> WidgetClass, bool TopLevelOnly)
{
	// The array is emptied before the early return, so a caller never mistakes results of an
	// earlier call for new ones.
	FoundWidgets.Reset();
	UGameViewportClient* Viewport = ViewportOf(WorldContextObject);
	const TSharedPtr<SViewport> ViewportWidget =
	    Viewport != nullptr ? Viewport->GetGameViewportWidget() : nullptr;
	if (!ViewportWidget.IsValid() || WidgetClass.Get() == nullptr)
	{
		return;
	}
	TArray<UUserWidget*> Tops;
	// Widgets of screen-space components count as roots to search, but not as top-level widgets.
	// With TopLevelOnly set, only direct viewport content is considered.
	if (!TopLevelOnly)
	{
		for (UWidgetComponent* Component : UWidgetComponent::GetScreenComponents(Viewport->GetWorld()))
		{
			Tops.Add(Component->GetUserWidgetObject());
		}
	}
	for (const TSharedRef<SWidget>& Content : ViewportWidget->GetContents())
	{
		if (UUserWidget* Top = UserWidgetOf(Content))
		{
			Tops.Add(Top);
		}
	}
	for (UUserWidget* Top : Tops)
	{
		if (TopLevelOnly)
		{
			if (Top->IsA(WidgetClass.Get()))
			{
				FoundWidgets.Add(Top);
			}
			continue;
		}
		UE::UI::ForEachWidgetInSubtree(Top,
		                               [&](UWidget* Each)
		                               {
			                               // The subtree walk hands over widgets of every kind, so
			                               // the cast filters out panels, texts and the like
			                               // before the class test.
			                               if (UUserWidget* User = Cast<UUserWidget>(Each);
			                                   User != nullptr && User->IsA(WidgetClass.Get()))
			                               {
				                               FoundWidgets.Add(User);
			                               }
		                               });
	}
}

void UWidgetBlueprintLibrary::SetFocusToGameViewport()
{
	if (FSlateApplication::IsInitialized())
	{
		FSlateApplication::Get().SetAllUserFocusToGameViewport();
	}
}

void UWidgetBlueprintLibrary::SetInputMode_GameOnly(APlayerController* PlayerController)
{
	if (PlayerController != nullptr)
	{
		PlayerController->SetInputMode(FInputModeGameOnly());
	}
}

void UWidgetBlueprintLibrary::SetInputMode_UIOnlyEx(APlayerController* PlayerController,
                                                    UWidget* InWidgetToFocus, EMouseLockMode InMouseLockMode)
{
	if (PlayerController != nullptr)
	{
		FInputModeUIOnly Mode;
		// A null InWidgetToFocus is passed on as it is; only the controller is checked here.
		Mode.SetWidgetToFocus(InWidgetToFocus).SetLockMouseToViewportBehavior(InMouseLockMode);
		PlayerController->SetInputMode(Mode);
	}
}

void UWidgetBlueprintLibrary::SetInputMode_GameAndUIEx(APlayerController* PlayerController,
                                                       UWidget* InWidgetToFocus,
                                                       EMouseLockMode InMouseLockMode,
                                                       bool bHideCursorDuringCapture)
{
	if (PlayerController != nullptr)
	{
		FInputModeGameAndUI Mode;
		Mode.SetWidgetToFocus(InWidgetToFocus)
		    .SetLockMouseToViewportBehavior(InMouseLockMode)
		    .SetHideCursorDuringCapture(bHideCursorDuringCapture);
		PlayerController->SetInputMode(Mode);
	}
}

float UWidgetLayoutLibrary::GetViewportScale(const UObject* WorldContextObject)
{
	const UGameViewportClient* Viewport = ViewportOf(WorldContextObject);
	// 1.0 is the neutral scale: a caller that multiplies or divides by it without a viewport
	// leaves its value unchanged.
	return Viewport != nullptr ? Viewport->GetDPIScale() : 1.0f;
}

FVector2D UWidgetLayoutLibrary::GetViewportSize(UObject* WorldContextObject)
{
	FVector2D Size = FVector2D::ZeroVector;
	if (const UGameViewportClient* Viewport = ViewportOf(WorldContextObject))
	{
		Viewport->GetViewportSize(Size);
	}
	return Size;
}

FGeometry UWidgetLayoutLibrary::GetViewportWidgetGeometry(UObject* WorldContextObject)
{
	const UGameViewportClient* Viewport = ViewportOf(WorldContextObject);
	const TSharedPtr<SViewport> Widget = Viewport != nullptr ? Viewport->GetGameViewportWidget() : nullptr;
	if (!Widget.IsValid())
	{
		return FGeometry();
	}
	// The cached geometry is in pixels. Dividing its size by the scale and giving the child that
	// same scale covers the same area in layout units: 1920x1080 pixels at scale 1.5 become a
	// local size of 1280x720. As the geometry is cached, it reflects the last layout and not a
	// change made since.
	const FGeometry& Pixels = Widget->GetCachedGeometry();
	const float Scale = Widget->GetDPIScale();
	return Pixels.MakeChild(Pixels.GetLocalSize() / Scale, FSlateLayoutTransform(Scale));
}

FVector2D UWidgetLayoutLibrary::GetMousePositionOnViewport(UObject* WorldContextObject)
{
	const UGameViewportClient* Viewport = ViewportOf(WorldContextObject);
	FVector2D Position;
	// Zero is returned both without a viewport and when the mouse position is not available, so a
	// caller cannot tell these cases from a cursor in the top left corner.
	if (Viewport == nullptr || !Viewport->GetMousePosition(Position))
	{
		return FVector2D::ZeroVector;
	}
	// Converts to the layout units widgets are placed in: (960, 540) at scale 1.5 becomes (640,
	// 360).
	return Position / Viewport->GetDPIScale();
}

FVector2D UWidgetLayoutLibrary::GetMousePositionOnPlatform()
{
	// Unlike GetMousePositionOnViewport, this needs no viewport and applies no DPI scale.
	return FSlateApplication::IsInitialized() ? FSlateApplication::Get().GetCursorPos()
	                                          : FVector2D::ZeroVector;
}

void UWidgetLayoutLibrary::RemoveAllWidgets(UObject* WorldContextObject)
{
	TArray<UUserWidget*> Widgets;
	// The widgets are gathered before the first one is removed, so the viewport's contents are not
	// changed while they are being walked. TopLevelOnly is true because nested widgets leave the
	// screen together with their parent; widgets of screen-space components are not touched.
	UWidgetBlueprintLibrary::GetAllWidgetsOfClass(WorldContextObject, Widgets, UUserWidget::StaticClass(),
	                                              true);
	for (UUserWidget* Widget : Widgets)
	{
		Widget->RemoveFromParent();
	}
}

// Defines one typed accessor per slot class. The result is null for a null widget, for a widget
// that is in no panel, and for one whose slot is of another class, so callers can use it to test
// which kind of panel holds the widget.
#define VANDREL_SLOT_AS(Name, SlotClass)                                                                     \
	SlotClass* UWidgetLayoutLibrary::Name(UWidget* Widget)                                                   \
	{                                                                                                        \
		return Widget != nullptr ? Cast<SlotClass>(Widget->Slot) : nullptr;                                  \
	}

VANDREL_SLOT_AS(SlotAsCanvasSlot, UCanvasPanelSlot)
VANDREL_SLOT_AS(SlotAsHorizontalBoxSlot, UHorizontalBoxSlot)
VANDREL_SLOT_AS(SlotAsVerticalBoxSlot, UVerticalBoxSlot)
VANDREL_SLOT_AS(SlotAsOverlaySlot, UOverlaySlot)
VANDREL_SLOT_AS(SlotAsBorderSlot, UBorderSlot)
VANDREL_SLOT_AS(SlotAsButtonSlot, UButtonSlot)
VANDREL_SLOT_AS(SlotAsSizeBoxSlot, USizeBoxSlot)
VANDREL_SLOT_AS(SlotAsScrollBoxSlot, UScrollBoxSlot)
VANDREL_SLOT_AS(SlotAsUniformGridSlot, UUniformGridSlot)
VANDREL_SLOT_AS(SlotAsWrapBoxSlot, UWrapBoxSlot)

#undef VANDREL_SLOT_AS

void UWidgetBlueprintLibrary::SetColorVisionDeficiencyType(EColorVisionDeficiency Type, float Severity,
                                                           bool bCorrectDeficiency,
                                                           bool bShowCorrectionWithDeficiency)
{
	// IsInitialized has to be tested first, as Get() is only usable once the application exists.
	if (!FSlateApplication::IsInitialized() || FSlateApplication::Get().GetRenderer() == nullptr)
	{
		return;
	}
	// The renderer takes whole steps from 0 to 10. Severity is clamped to 0..1 and the product is
	// truncated, not rounded: 0.57 gives 5, and 2.0 gives 10.
	const float Clamped = Severity < 0.0f ? 0.0f : (Severity > 1.0f ? 1.0f : Severity);
	FSlateApplication::Get().GetRenderer()->SetColorVisionDeficiencyType(
	    Type, static_cast<int32>(Clamped * 10.0f), bCorrectDeficiency, bShowCorrectionWithDeficiency);
}
