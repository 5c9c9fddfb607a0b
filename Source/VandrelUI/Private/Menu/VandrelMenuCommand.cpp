// Vandrel.Menu: the menu shell shown or hidden by hand from the console.

#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "HAL/IConsoleManager.h"
#include "VandrelMenuShell.h"
#include "VandrelUILog.h"

namespace
{
// Registers a console command that flips the menu shell of the world it is run in. The handler
// walks from world to game instance to shell subsystem, and logs an error when either of the last
// two is missing, while a null world returns silently. The shell's own visibility picks the
// direction, so nothing is remembered here between calls.
void ToggleMenu(UWorld* World)
{
	if (World == nullptr)
	{
		return;
	}
	UGameInstance* GameInstance = World->GetGameInstance();
	if (GameInstance == nullptr)
	{
		UE_LOG(LogVandrelUI, Error,
		       TEXT("Vandrel.Menu: this world has no game instance, so there is no menu shell to ask"));
		return;
	}
	UVandrelMenuShell* Shell = GameInstance->GetSubsystem<UVandrelMenuShell>();
	if (Shell == nullptr)
	{
		UE_LOG(LogVandrelUI, Error,
		       TEXT("Vandrel.Menu: no menu shell subsystem in this game instance, which is what a dedicated "
		            "server looks like"));
		return;
	}
	if (Shell->IsShellVisible())
	{
		Shell->HideShell();
	}
	else
	{
		Shell->ShowShell();
	}
}

FAutoConsoleCommandWithWorld
    MenuCommand(TEXT("Vandrel.Menu"),
                TEXT("Shows the Vandrel main menu shell, or hides it if it is already up."),
                FConsoleCommandWithWorldDelegate::CreateStatic(&ToggleMenu));
} // namespace
