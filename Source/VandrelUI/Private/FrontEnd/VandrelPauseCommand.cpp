// Vandrel.Pause: the pause window opened and closed by hand from the console,
// through the first player's panel-key listener as Escape would.

#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "HAL/IConsoleManager.h"
#include "VandrelPanelKeyListener.h"
#include "VandrelUILog.h"

namespace
{
// One request serves both directions, since this function keeps no state of its own; whether the
// window opens or closes is settled behind RequestPanel.
void TogglePause(UWorld* World)
{
	if (World == nullptr)
	{
		return;
	}
	APlayerController* Controller = World->GetFirstPlayerController();
	if (Controller == nullptr)
	{
		UE_LOG(LogVandrelUI, Error,
		       TEXT("Vandrel.Pause: no local player controller in this world, so there is nobody to show the "
		            "menu "
		            "to"));
		return;
	}
	// On a dedicated server the first controller belongs to a remote player and GetLocalPlayer
	// gives null, so a controller alone is not enough and the listener is checked separately.
	UVandrelPanelKeyListener* Listener = UVandrelPanelKeyListener::Get(Controller->GetLocalPlayer());
	if (Listener == nullptr)
	{
		UE_LOG(
		    LogVandrelUI, Error,
		    TEXT("Vandrel.Pause: the first player controller has no local player with a panel-key listener, "
		         "which is what a dedicated server looks like"));
		return;
	}
	Listener->RequestPanel(EVandrelPanel::Pause);
}

// Constructing this static object registers the command, and destroying it takes the command away
// again.
FAutoConsoleCommandWithWorld
    PauseCommand(TEXT("Vandrel.Pause"),
                 TEXT("Opens or closes the Vandrel pause window for the first local player."),
                 FConsoleCommandWithWorldDelegate::CreateStatic(&TogglePause));
} // namespace
