/*
 * Ties a user widget to a scene component and feeds the widgets in screen space to the game
 * viewport. BeginPlay creates the widget from its class, SetWidget swaps it and enters the
 * component in a process-wide list, and ReleaseWidget undoes both. UpdateScreenLayers reads that
 * list, projects the visible components to pixels and hands the viewport the result. The list is
 * shared without a lock, so these calls belong on one thread.
 */
#include "Components/WidgetComponent.h"

#include "Blueprint/UserWidget.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/PlayerController.h"
#include "UObject/ClassBuilder.h"
#include "Widgets/SViewport.h"
#include "Widgets/SWindow.h"

#include <algorithm>

IMPLEMENT_VANDREL_CLASS(UWidgetComponent, UMG) {}

namespace
{
// Weak pointers keep the list from holding a component alive; readers must therefore expect
// entries that resolve to null.
TArray<TWeakObjectPtr<UWidgetComponent>>& Registered()
{
	static TArray<TWeakObjectPtr<UWidgetComponent>> List;
	return List;
}
} // namespace

UWidgetComponent::UWidgetComponent() = default;

void UWidgetComponent::SetWidgetClass(TSubclassOf<UUserWidget> InWidgetClass)
{
	WidgetClass = InWidgetClass;
}

// An explicitly set player wins. Otherwise it is the first player of the world's game instance, or
// null without a world or instance.
ULocalPlayer* UWidgetComponent::GetOwnerPlayer() const
{
	if (OwnerPlayer != nullptr)
	{
		return OwnerPlayer;
	}
	const UWorld* World = GetWorld();
	const UGameInstance* Instance = World != nullptr ? World->GetGameInstance() : nullptr;
	return Instance != nullptr ? Instance->GetFirstGamePlayer() : nullptr;
}

void UWidgetComponent::SetWidget(UUserWidget* InWidget)
{
	// Setting the same widget again must not destruct and reconstruct it.
	if (Widget == InWidget)
	{
		return;
	}
	// The old widget has to go first, because ReleaseWidget works on the member that is
	// overwritten next. Passing null therefore just releases.
	ReleaseWidget();
	Widget = InWidget;
	if (Widget != nullptr)
	{
		// The host is set before ConstructUserWidgetsIn, so whatever that runs already finds its
		// component.
		Widget->SetHostComponent(this);
		if (!Registered().Contains(TWeakObjectPtr<UWidgetComponent>(this)))
		{
			Registered().Add(this);
		}
		UE::UI::ConstructUserWidgetsIn(Widget);
	}
}

void UWidgetComponent::InitWidget()
{
	// A widget set by hand before BeginPlay is kept, and the class is then ignored.
	if (Widget != nullptr || WidgetClass.Get() == nullptr)
	{
		return;
	}
	const ULocalPlayer* Player = GetOwnerPlayer();
	// The world stands in as owner when there is no player or the player has no controller yet.
	UObject* Owner = Player != nullptr && Player->PlayerController != nullptr
	                     ? static_cast<UObject*>(Player->PlayerController)
	                     : static_cast<UObject*>(GetWorld());
	SetWidget(UE::UI::CreateUserWidget(Owner, WidgetClass.Get()));
}

FVector2D UWidgetComponent::GetCurrentDrawSize() const
{
	if (bDrawAtDesiredSize && Widget != nullptr)
	{
		return Widget->TakeWidget()->GetDesiredSize();
	}
	return DrawSize;
}

void UWidgetComponent::BeginPlay()
{
	USceneComponent::BeginPlay();
	InitWidget();
}

void UWidgetComponent::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	ReleaseWidget();
	USceneComponent::EndPlay(EndPlayReason);
}

void UWidgetComponent::OnComponentDestroyed(bool bDestroyingHierarchy)
{
	// After EndPlay this finds no widget left and only prunes the list, so releasing twice does no
	// harm.
	ReleaseWidget();
	USceneComponent::OnComponentDestroyed(bDestroyingHierarchy);
}

void UWidgetComponent::ReleaseWidget()
{
	if (Widget != nullptr)
	{
		UE::UI::DestructUserWidgetsIn(Widget);
		Widget->SetHostComponent(nullptr);
		Widget = nullptr;
	}
	// Runs even when there was no widget, and also drops entries whose component is gone.
	Registered().RemoveAll([this](const TWeakObjectPtr<UWidgetComponent>& Each)
	                       { return !Each.IsValid() || Each.Get() == this; });
}

TArray<UWidgetComponent*> UWidgetComponent::GetScreenComponents(const UWorld* World)
{
	TArray<UWidgetComponent*> Result;
	for (const TWeakObjectPtr<UWidgetComponent>& Each : Registered())
	{
		UWidgetComponent* Component = Each.Get();
		if (Component != nullptr && Component->Widget != nullptr &&
		    Component->Space == EWidgetSpace::Screen && Component->GetWorld() == World)
		{
			Result.Add(Component);
		}
	}
	return Result;
}

namespace UE::UI
{
void UpdateScreenLayers()
{
	if (!FSlateApplication::IsInitialized())
	{
		return;
	}
	const TSharedPtr<SWindow> Window = FSlateApplication::Get().GetGameWindow();
	const TSharedPtr<SViewport> Viewport =
	    Window.IsValid() ? StaticCastSharedPtr<SViewport>(Window->GetContent()) : nullptr;
	UGameViewportClient* Client = Viewport.IsValid() ? Viewport->GetViewportClient() : nullptr;
	UGameInstance* Instance = Client != nullptr ? Client->GetGameInstance() : nullptr;
	APlayerController* Player = Instance != nullptr ? Instance->GetFirstLocalPlayerController() : nullptr;
	TArray<SViewport::FScreenLayerEntry> Entries;
	// Without a player Entries stays empty, and the comparison further down then clears a layer
	// that is still shown.
	if (Player != nullptr)
	{
		for (UWidgetComponent* Component : UWidgetComponent::GetScreenComponents(Player->GetWorld()))
		{
			FVector2D Pixel;
			const AActor* Owner = Component->GetOwner();
			if (!Component->IsVisible() || (Owner != nullptr && Owner->IsHidden()) ||
			    !Player->ProjectWorldLocationToScreen(Component->GetComponentLocation(), Pixel))
			{
				continue;
			}
			// The size is zero for a component drawn at its desired size, so its fixed draw size
			// is not passed on.
			SViewport::FScreenLayerEntry Entry{Component->GetUserWidgetObject()->TakeWidget(), Pixel,
			                                   Component->GetDrawAtDesiredSize() ? FVector2D::ZeroVector
			                                                                     : Component->GetDrawSize(),
			                                   Component->GetPivot()};
			Entries.Add(Entry);
		}
	}
	if (!Viewport.IsValid())
	{
		return;
	}
	// Only a change lays the viewport out again.
	const TArray<SViewport::FScreenLayerEntry>& Current = Viewport->GetScreenLayer();
	// The counts are compared first, which keeps Current[Index] in range. Widgets are compared by
	// address and in order, so the same entries in another order count as a change.
	bool bSame = Current.Num() == Entries.Num();
	for (int32 Index = 0; bSame && Index < Entries.Num(); ++Index)
	{
		bSame = &Current[Index].Widget.Get() == &Entries[Index].Widget.Get() &&
		        Current[Index].ScreenPosition == Entries[Index].ScreenPosition &&
		        Current[Index].DrawSize == Entries[Index].DrawSize &&
		        Current[Index].Pivot == Entries[Index].Pivot;
	}
	if (!bSame)
	{
		Viewport->SetScreenLayer(std::move(Entries));
	}
}
} // namespace UE::UI
