/*
 * Walks from world to controller to loaded class to widget and returns null at the first step that
 * yields nothing. The viewport, the input mode and the cursor are therefore touched only once a
 * widget exists.
 */
#include "VandrelShowByHand.h"

#include "Blueprint/UserWidget.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Templates/SubclassOf.h"
#include "UObject/UObjectGlobals.h"
#include "VandrelUILog.h"

namespace VandrelConsole
{
UUserWidget* ShowByHand(UWorld* World, const TCHAR* Command, UClass* NativeClass, const TCHAR* ClassPath,
                        const TCHAR* AssetPath)
{
	APlayerController* Controller = World != nullptr ? World->GetFirstPlayerController() : nullptr;
	if (Controller == nullptr)
	{
		UE_LOG(LogVandrelUI, Error, TEXT("%s: no local player controller in this world"), Command);
		return nullptr;
	}
	// NativeClass is the base the load checks against, so a Blueprint with some other parent comes
	// back null and ends in the same branch as a missing one.
	UClass* Class = StaticLoadClass(NativeClass, nullptr, ClassPath);
	if (Class == nullptr)
	{
		UE_LOG(LogVandrelUI, Error, TEXT("%s: no widget at %s -- run game/Scripts/make-widget-blueprints"),
		       Command, AssetPath);
		return nullptr;
	}
	UUserWidget* Widget = CreateWidget<UUserWidget>(Controller, TSubclassOf<UUserWidget>(Class));
	if (Widget == nullptr)
	{
		UE_LOG(LogVandrelUI, Error, TEXT("%s: CreateWidget returned null"), Command);
		return nullptr;
	}
	Widget->AddToViewport(1000);
	FInputModeUIOnly Mode;
	Mode.SetWidgetToFocus(Widget);
	Mode.SetLockMouseToViewportBehavior(EMouseLockMode::DoNotLock);
	Controller->SetInputMode(Mode);
	Controller->bShowMouseCursor = true;
	return Widget;
}
} // namespace VandrelConsole
