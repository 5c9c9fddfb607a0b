/*
 * Keeps one menu widget per game instance and puts it up or takes it down as maps load. Initialize
 * subscribes to the engine's map-loaded event, whose handler either shows the shell or finds a
 * reason to hide it; the same show and hide calls can also be made directly. The widget is created
 * on the first successful show and then reused, and the menu music starts and stops with it.
 * Deinitialize undoes the subscription and drops the widget.
 */
#include "VandrelMenuShell.h"

#include "Blueprint/UserWidget.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Misc/App.h"
#include "UObject/ConstructorHelpers.h"
#include "UObject/CoreUObjectDelegates.h"
#include "VandrelMenuMusic.h"
#include "VandrelSayOnce.h"
#include "VandrelUILog.h"

IMPLEMENT_VANDREL_CLASS(UVandrelMenuShell, VandrelUI)
{
	Class.Function(TEXT("ShowShell"), &UVandrelMenuShell::ShowShell)
	    .Function(TEXT("HideShell"), &UVandrelMenuShell::HideShell)
	    .Function(TEXT("IsShellVisible"), &UVandrelMenuShell::IsShellVisible)
	    .Function(TEXT("GetShell"), &UVandrelMenuShell::GetShell)
	    .Function(TEXT("GetShellWidgetClass"), &UVandrelMenuShell::GetShellWidgetClass);
}

UVandrelMenuShell::UVandrelMenuShell()
{
	// Looked up once per process: every game instance's shell shares the answer.
	static ConstructorHelpers::FClassFinder<UUserWidget> Finder(ShellWidgetPath);
	ShellWidgetClass = Finder.Class.Get();
}

void UVandrelMenuShell::Initialize(FSubsystemCollectionBase& Collection)
{
	// Subscribed before the class check below, so a missing widget class still leaves the map
	// handler running and each attempt to show fails inside ShowShell.
	MapLoadedHandle =
	    FCoreUObjectDelegates::PostLoadMapWithWorld.AddUObject(this, &UVandrelMenuShell::HandleMapLoaded);
	if (ShellWidgetClass == nullptr)
	{
		UE_LOG(LogVandrelUI, Error,
		       TEXT("menu shell: %s did not load, so no menu can be shown. The Blueprint is made by "
		            "game/Scripts/make-widget-blueprints.bat."),
		       ShellWidgetPath);
		return;
	}
	UE_LOG(LogVandrelUI, Log, TEXT("menu shell: ready, will show %s"), *ShellWidgetClass->GetPathName());
}

void UVandrelMenuShell::Deinitialize()
{
	// The map-loaded delegate is global and outlives this subsystem, so the binding is removed by
	// its stored handle.
	FCoreUObjectDelegates::PostLoadMapWithWorld.Remove(MapLoadedHandle);
	MapLoadedHandle.Reset();
	// Must come before Shell is cleared, because HideShell needs the pointer to take the widget
	// off the screen and stop the music.
	HideShell();
	Shell = nullptr;
}

// The first matching test supplies the reason not to show, and a Reason still null at the end
// means show. The null test has to stay first because the later ones dereference the world.
// Standalone and listen-server worlds pass the net mode tests.
void UVandrelMenuShell::HandleMapLoaded(UWorld* LoadedWorld)
{
	const TCHAR* Reason = nullptr;
	if (LoadedWorld == nullptr)
	{
		Reason = TEXT("the map failed to load and the engine reported no world");
	}
	else if (!LoadedWorld->IsGameWorld())
	{
		Reason = TEXT("this is not a game world");
	}
	else if (LoadedWorld->GetGameInstance() != GetGameInstance())
	{
		Reason = TEXT("this world belongs to another game instance");
	}
	else if (LoadedWorld->GetNetMode() == NM_Client)
	{
		Reason = TEXT("this client is connected to a zone server");
	}
	else if (LoadedWorld->GetNetMode() == NM_DedicatedServer)
	{
		Reason = TEXT("this world is a dedicated server");
	}
	else if (FApp::IsUnattended())
	{
		Reason = TEXT("this process was started with -unattended");
	}
	if (Reason == nullptr)
	{
		UE_LOG(LogVandrelUI, Log,
		       TEXT("menu shell: showing, because nothing on the command line named a zone"));
		ShowShell();
		return;
	}
	// HideShell's result tells apart a shell that was really taken down from one that was not up,
	// which selects the log line.
	if (HideShell())
	{
		UE_LOG(LogVandrelUI, Log, TEXT("menu shell: taken down, because %s"), Reason);
	}
	else
	{
		UE_LOG(LogVandrelUI, Log, TEXT("menu shell: not shown, because %s"), Reason);
	}
}

// Returns true when the shell is on screen afterwards, including when it was already up, and false
// when a precondition fails. Safe to repeat: a second call creates no second widget.
bool UVandrelMenuShell::ShowShell()
{
	if (ShellWidgetClass == nullptr)
	{
		if (VandrelSayOnce::First(bNoClassSaid))
		{
			UE_LOG(
			    LogVandrelUI, Error,
			    TEXT("menu shell: no widget class, so there is nothing to show. %s did not load; run "
			         "game/Scripts/make-widget-blueprints.bat, and check the cook carried /Game/UI if this "
			         "is a packaged build."),
			    ShellWidgetPath);
		}
		return false;
	}
	UGameInstance* GameInstance = GetGameInstance();
	if (GameInstance == nullptr)
	{
		UE_LOG(LogVandrelUI, Error, TEXT("menu shell: no game instance, so nothing to show it in"));
		return false;
	}
	// The engine's current viewport must belong to this same game instance; a viewport of another
	// instance counts as none.
	if (GEngine == nullptr || GEngine->GameViewport == nullptr ||
	    GEngine->GameViewport->GetGameInstance() != GameInstance)
	{
		UE_LOG(LogVandrelUI, Error,
		       TEXT("menu shell: this game instance has no viewport client, so a widget added to it would "
		            "exist and never draw"));
		return false;
	}
	if (Shell == nullptr)
	{
		Shell = CreateWidget<UUserWidget>(GameInstance, ShellWidgetClass);
		if (Shell == nullptr)
		{
			UE_LOG(LogVandrelUI, Error, TEXT("menu shell: CreateWidget returned null for %s"),
			       *ShellWidgetClass->GetPathName());
			return false;
		}
	}
	// The one shell outlives the maps it is shown on. On each it belongs to the
	// player's controller of that map: the controller it was made with went
	// with its map, and a shell still owned by it makes no screen.
	if (APlayerController* Current = GameInstance->GetFirstLocalPlayerController();
	    Current != nullptr && Shell->GetOwningPlayer() != Current)
	{
		Shell->SetOwningPlayer(Current);
	}
	// Checked after the owner is updated, so a shell that stayed up still gets the new controller.
	// Returning here also avoids asking for the menu theme again.
	if (Shell->IsInViewport())
	{
		return true;
	}
	Shell->AddToViewport(0);
	if (UVandrelMenuMusic* Music = UGameInstance::GetSubsystem<UVandrelMenuMusic>(GetGameInstance()))
	{
		Music->PlayMenuTheme();
	}
	return true;
}

// Returns true only if this call removed the shell. The widget stays in Shell, so the next
// ShowShell puts the same instance back with whatever state it holds.
bool UVandrelMenuShell::HideShell()
{
	if (Shell == nullptr || !Shell->IsInViewport())
	{
		return false;
	}
	Shell->RemoveFromParent();
	if (UVandrelMenuMusic* Music = UGameInstance::GetSubsystem<UVandrelMenuMusic>(GetGameInstance()))
	{
		Music->Stop();
	}
	return true;
}

bool UVandrelMenuShell::IsShellVisible() const
{
	return Shell != nullptr && Shell->IsInViewport();
}
