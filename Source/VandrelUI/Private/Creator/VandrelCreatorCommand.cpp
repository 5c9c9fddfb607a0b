// Vandrel.Creator: the character creation screen shown by hand so that it can
// be looked at; it has no shell, so BACK only logs and it creates nothing.

#include "Blueprint/UserWidget.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "HAL/IConsoleManager.h"
#include "Templates/SubclassOf.h"
#include "UObject/UObjectGlobals.h"
#include "VandrelCharacterCreateWidget.h"
#include "VandrelUILog.h"

namespace VandrelConsole
{
void ShowCreator(UWorld* World)
{
	APlayerController* Controller = World != nullptr ? World->GetFirstPlayerController() : nullptr;
	if (Controller == nullptr)
	{
		UE_LOG(LogVandrelUI, Error, TEXT("Vandrel.Creator: no local player controller in this world"));
		return;
	}
	UClass* Class = StaticLoadClass(UVandrelCharacterCreateWidget::StaticClass(), nullptr,
	                                UVandrelCharacterCreateWidget::BlueprintClassPath);
	if (Class == nullptr)
	{
		UE_LOG(LogVandrelUI, Error,
		       TEXT("Vandrel.Creator: no widget at /Game/UI/WBP_VandrelCharacterCreate -- run "
		            "game/Scripts/make-widget-blueprints"));
		return;
	}
	UVandrelCharacterCreateWidget* Widget =
	    CreateWidget<UVandrelCharacterCreateWidget>(Controller, TSubclassOf<UUserWidget>(Class));
	if (Widget == nullptr)
	{
		UE_LOG(LogVandrelUI, Error, TEXT("Vandrel.Creator: CreateWidget returned null"));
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
    CreatorCommand(TEXT("Vandrel.Creator"),
                   TEXT("Shows the character creation screen so it can be looked at. Creates nothing."),
                   FConsoleCommandWithWorldDelegate::CreateStatic(&VandrelConsole::ShowCreator));
}
