/*
 * Loads a widget class by path, checks it against the wanted base and builds an instance, logging
 * each failure and turning it into a null result, which the typed Make in the header passes on
 * through its Cast.
 */
#include "VandrelWindowClass.h"

#include "GameFramework/PlayerController.h"
#include "UObject/UObjectGlobals.h"
#include "VandrelUILog.h"

UUserWidget* VandrelWindowClass::Make(APlayerController* Controller, UClass* Base, const TCHAR* Path,
                                      const TCHAR* Noun, const TCHAR* Opener)
{
	if (Controller == nullptr && Opener != nullptr)
	{
		UE_LOG(LogVandrelUI, Error, TEXT("%s called with no player controller; nothing shown"), Opener);
		return nullptr;
	}
	UClass* Class = StaticLoadClass(Base, nullptr, Path);
	// IsChildOf also accepts Base itself, so a path that names the base class passes.
	if (Class == nullptr || !Class->IsChildOf(Base))
	{
		UE_LOG(LogVandrelUI, Error,
		       TEXT("no %s at %s -- run game/Scripts/make-widget-blueprints.bat, and check the cook carried "
		            "/Game/UI if this is a packaged build"),
		       Noun, Path);
		return nullptr;
	}
	UUserWidget* Widget = CreateWidget<UUserWidget>(Controller, Class);
	if (Widget == nullptr)
	{
		UE_LOG(LogVandrelUI, Error, TEXT("CreateWidget returned null for the %s"), Noun);
	}
	return Widget;
}
