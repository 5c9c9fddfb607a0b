// Vandrel.Settings: the settings screen opened by hand from the console.

#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "HAL/IConsoleManager.h"
#include "VandrelSettingsWidget.h"
#include "VandrelUILog.h"

namespace
{
// Works on the world the console command ran in and leaves building the screen to OpenSettings.
// Without a world it returns silently, and without a controller it logs an error.
void OpenSettingsScreen(UWorld* World)
{
	if (World == nullptr)
	{
		return;
	}
	APlayerController* Controller = World->GetFirstPlayerController();
	if (Controller == nullptr)
	{
		UE_LOG(
		    LogVandrelUI, Error,
		    TEXT("Vandrel.Settings: no local player controller in this world, so there is nobody to show the "
		         "settings to"));
		return;
	}
	UVandrelSettingsWidget::OpenSettings(Controller);
}

// Being a static object, it registers the command when constructed and removes it when destroyed.
FAutoConsoleCommandWithWorld
    SettingsCommand(TEXT("Vandrel.Settings"),
                    TEXT("Opens the Vandrel settings screen for the first local player."),
                    FConsoleCommandWithWorldDelegate::CreateStatic(&OpenSettingsScreen));
} // namespace
