// Vandrel.Select: the character select screen shown by hand so that it can be
// looked at; nothing listens to what is chosen on it.

#include "Blueprint/UserWidget.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "HAL/IConsoleManager.h"
#include "Templates/SubclassOf.h"
#include "UObject/UObjectGlobals.h"
#include "VandrelCharacterSelectWidget.h"
#include "VandrelUILog.h"

namespace VandrelConsole
{
void ShowSelect(UWorld* World)
{
	APlayerController* Controller = World != nullptr ? World->GetFirstPlayerController() : nullptr;
	if (Controller == nullptr)
	{
		UE_LOG(LogVandrelUI, Error, TEXT("Vandrel.Select: no local player controller in this world"));
		return;
	}
	UClass* Class = StaticLoadClass(UVandrelCharacterSelectWidget::StaticClass(), nullptr,
	                                UVandrelCharacterSelectWidget::BlueprintClassPath);
	if (Class == nullptr)
	{
		UE_LOG(LogVandrelUI, Error,
		       TEXT("Vandrel.Select: no widget at /Game/UI/WBP_VandrelCharacterSelect -- run "
		            "game/Scripts/make-widget-blueprints"));
		return;
	}
	UVandrelCharacterSelectWidget* Widget =
	    CreateWidget<UVandrelCharacterSelectWidget>(Controller, TSubclassOf<UUserWidget>(Class));
	if (Widget == nullptr)
	{
		UE_LOG(LogVandrelUI, Error, TEXT("Vandrel.Select: CreateWidget returned null"));
		return;
	}
	Widget->AddToViewport(1000);
	FInputModeUIOnly Mode;
	Mode.SetWidgetToFocus(Widget);
	Mode.SetLockMouseToViewportBehavior(EMouseLockMode::DoNotLock);
	Controller->SetInputMode(Mode);
	Controller->bShowMouseCursor = true;
}
} // namespace VandrelConsole

namespace
{
FAutoConsoleCommandWithWorld
    SelectCommand(TEXT("Vandrel.Select"),
                  TEXT("Shows the character selection screen so it can be looked at. Chooses nothing."),
                  FConsoleCommandWithWorldDelegate::CreateStatic(&VandrelConsole::ShowSelect));
}
