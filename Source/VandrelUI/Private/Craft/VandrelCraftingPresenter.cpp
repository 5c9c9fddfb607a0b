/*
 * Opens and closes the crafting window for one game instance. The controller's panel request and
 * the console command both end in RequestPanel, which hands over to the heads-up display when
 * there is one and otherwise calls TogglePanel. Panel remembers the window between calls, and the
 * viewport decides whether it counts as open. Initialize subscribes to the request and
 * Deinitialize undoes that.
 */
#include "VandrelCraftingPresenter.h"

#include "Components/Widget.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "HAL/IConsoleManager.h"
#include "Misc/EngineFlavour.h"
#include "UObject/ClassBuilder.h"
#include "UObject/ConstructorHelpers.h"
#include "VandrelCraftingWidget.h"
#include "VandrelHudWidget.h"
#include "VandrelPanelKeyListener.h"
#include "VandrelPlayerController.h"
#include "VandrelSayOnce.h"
#include "VandrelUILog.h"

IMPLEMENT_VANDREL_CLASS(UVandrelCraftingPresenter, VandrelUI)
{
	using ThisClass = UVandrelCraftingPresenter;
	Class.Property(TEXT("PanelClass"), &ThisClass::PanelClass, CPF_None)
	    .Function(TEXT("GetPanelClass"), &ThisClass::GetPanelClass)
	    .Function(TEXT("IsPanelOpen"), &ThisClass::IsPanelOpen)
	    .Function(TEXT("RequestPanel"), &ThisClass::RequestPanel)
	    .Function(TEXT("TogglePanel"), &ThisClass::TogglePanel);
}

UVandrelCraftingPresenter::UVandrelCraftingPresenter()
{
	// Class finders may run only inside a constructor; being static, this one looks the Blueprint
	// up once, on the first construction.
	static ConstructorHelpers::FClassFinder<UVandrelCraftingWidget> Finder(
	    TEXT("/Game/UI/WBP_VandrelCrafting"));
	PanelClass = Finder.Class;
}

bool UVandrelCraftingPresenter::ShouldCreateSubsystem(UObject* Outer) const
{
	// On a dedicated server GetSubsystem therefore gives null, which FromWidget passes on and the
	// console command reports.
	return !IsRunningDedicatedServer();
}

namespace
{
// Used in the log messages only; the constructor spells the same path itself, so both must change
// together.
const TCHAR* const PanelPath = TEXT("/Game/UI/WBP_VandrelCrafting");
} // namespace

UVandrelCraftingPresenter* UVandrelCraftingPresenter::FromWidget(const UWidget* Widget)
{
	const UWorld* World = Widget != nullptr ? Widget->GetWorld() : nullptr;
	const UGameInstance* Instance = World != nullptr ? World->GetGameInstance() : nullptr;
	return Instance != nullptr ? Instance->GetSubsystem<UVandrelCraftingPresenter>() : nullptr;
}

UVandrelCraftingWidget* UVandrelCraftingPresenter::GetPanel() const
{
	return Panel.Get();
}

bool UVandrelCraftingPresenter::IsPanelOpen() const
{
	// A window taken off the viewport by other means counts as closed, so the next toggle opens
	// one instead of closing it.
	return Panel.IsValid() && Panel->IsInViewport();
}

void UVandrelCraftingPresenter::Initialize(FSubsystemCollectionBase& Collection)
{
	UGameInstanceSubsystem::Initialize(Collection);
	// The delegate is shared by the whole process and outlives this object, so the handle is kept
	// for Deinitialize to remove.
	PanelRequestedHandle = AVandrelPlayerController::OnCraftingPanelRequested.AddUObject(
	    this, &UVandrelCraftingPresenter::HandlePanelRequested);
	UClass* Class = PanelClass.Get();
	if (Class != nullptr && Class->IsChildOf(UVandrelCraftingWidget::StaticClass()))
	{
		UE_LOG(LogVandrelUI, Log, TEXT("crafting presenter: ready, will show %s on P or Vandrel.Crafting"),
		       *Class->GetPathName());
	}
	else
	{
		// A missing class is only logged here: the subscription stays, and TogglePanel tests the
		// class again on each request.
		UE_LOG(LogVandrelUI, Error,
		       TEXT("crafting presenter: %s did not load, so no crafting panel can be shown. The Blueprint "
		            "is made "
		            "by game/Scripts/make-widget-blueprints.bat."),
		       PanelPath);
	}
}

void UVandrelCraftingPresenter::Deinitialize()
{
	// Unsubscribed first, so no request can reopen the window while it is being taken down.
	if (PanelRequestedHandle.IsValid())
	{
		AVandrelPlayerController::OnCraftingPanelRequested.Remove(PanelRequestedHandle);
		PanelRequestedHandle.Reset();
	}
	if (UVandrelCraftingWidget* Open = Panel.Get())
	{
		Open->CloseCrafting();
	}
	Panel.Reset();
	UGameInstanceSubsystem::Deinitialize();
}

void UVandrelCraftingPresenter::HandlePanelRequested(AVandrelPlayerController* Requester)
{
	// The request is process-wide: every game instance hears it, and only the
	// requester's own presenter answers.
	const UWorld* World = Requester != nullptr ? Requester->GetWorld() : nullptr;
	if (World == nullptr || World->GetGameInstance() != GetGameInstance())
	{
		return;
	}
	RequestPanel(Requester);
}

bool UVandrelCraftingPresenter::TogglePanel(APlayerController* Owner)
{
	// Closing comes before the class, owner and viewport checks, so an open window can be closed
	// even with a null Owner.
	if (IsPanelOpen())
	{
		Panel->CloseCrafting();
		Panel.Reset();
		return false;
	}
	UClass* Class = PanelClass.Get();
	if (Class == nullptr || !Class->IsChildOf(UVandrelCraftingWidget::StaticClass()))
	{
		if (VandrelSayOnce::First(bWarnedNoPanelClass))
		{
			UE_LOG(
			    LogVandrelUI, Error,
			    TEXT("crafting presenter: no panel class, so there is nothing to show. %s did not load; run "
			         "game/Scripts/make-widget-blueprints.bat, and check the cook carried /Game/UI if this "
			         "is a "
			         "packaged build."),
			    PanelPath);
		}
		return false;
	}
	if (Owner == nullptr)
	{
		UE_LOG(LogVandrelUI, Error,
		       TEXT("crafting presenter: no player controller, so nobody to show the panel to"));
		return false;
	}
	const UGameViewportClient* Viewport = GEngine != nullptr ? GEngine->GameViewport : nullptr;
	// The engine holds a single GameViewport, which may belong to another game instance when
	// several run in one process.
	if (Viewport == nullptr || Viewport->GetGameInstance() != GetGameInstance())
	{
		UE_LOG(
		    LogVandrelUI, Error,
		    TEXT(
		        "crafting presenter: this game instance has no viewport client, so a panel added to it would "
		        "exist and never draw"));
		return false;
	}
	Panel = UVandrelCraftingWidget::OpenCrafting(Owner, PanelClass, false);
	// Reads the real state back, so an open that put nothing on the viewport returns false.
	return IsPanelOpen();
}

// With a heads-up display up, its panel toggle takes the request, so the
// window keeps the display's one-panel-at-a-time rule (the bag closes under
// it); without one the crafting key toggles the window directly.
bool UVandrelCraftingPresenter::RequestPanel(APlayerController* Owner)
{
	// A null Owner gives no listener and falls through to TogglePanel, which can still close an
	// open window and otherwise logs the missing controller.
	const UVandrelPanelKeyListener* Listener =
	    Owner != nullptr ? UVandrelPanelKeyListener::Get(Owner->GetLocalPlayer()) : nullptr;
	if (UVandrelHudWidget* Display = Listener != nullptr ? Listener->GetHud() : nullptr)
	{
		Display->TogglePanel(EVandrelPanel::Crafting, false);
		// The answer comes from this presenter's own Panel after the display has acted, not from
		// the display.
		return IsPanelOpen();
	}
	return TogglePanel(Owner);
}

namespace VandrelConsole
{
void ToggleCrafting(UWorld* World)
{
	if (World == nullptr)
	{
		return;
	}
	UGameInstance* Instance = World->GetGameInstance();
	if (Instance == nullptr)
	{
		UE_LOG(LogVandrelUI, Error,
		       TEXT("Vandrel.Crafting: this world has no game instance, so there is no presenter to ask"));
		return;
	}
	UVandrelCraftingPresenter* Presenter = Instance->GetSubsystem<UVandrelCraftingPresenter>();
	if (Presenter == nullptr)
	{
		UE_LOG(
		    LogVandrelUI, Error,
		    TEXT("Vandrel.Crafting: no crafting presenter in this game instance, which is what a dedicated "
		         "server looks like"));
		return;
	}
	APlayerController* Controller = World->GetFirstPlayerController();
	if (Controller == nullptr)
	{
		UE_LOG(
		    LogVandrelUI, Error,
		    TEXT("Vandrel.Crafting: no local player controller in this world, so there is nobody to show the "
		         "panel to"));
		return;
	}
	// Goes through RequestPanel, not TogglePanel, so the command obeys the same one-panel rule as
	// the key.
	Presenter->RequestPanel(Controller);
}
} // namespace VandrelConsole

namespace
{
// The object registers the command when constructed and removes it when destroyed, so it has to
// live at namespace scope.
FAutoConsoleCommandWithWorld CraftingCommand(
    TEXT("Vandrel.Crafting"),
    TEXT("Opens the Vandrel crafting panel for the first local player, or closes it if it is up."),
    FConsoleCommandWithWorldDelegate::CreateStatic(&VandrelConsole::ToggleCrafting));
}
