#include "VandrelWindowInput.h"

#include "GameFramework/PlayerController.h"
#include "VandrelPlayerController.h"

void VandrelWindowInput::GiveBack(APlayerController* Controller, bool bWasInCursorMode, bool bCursorWasShown)
{
	if (Controller == nullptr)
	{
		return;
	}
	AVandrelPlayerController* Game = Cast<AVandrelPlayerController>(Controller);
	if (bWasInCursorMode && Game != nullptr)
	{
		Game->EnterCursorMode();
	}
	else if (bCursorWasShown)
	{
		FInputModeUIOnly Mode;
		Mode.SetLockMouseToViewportBehavior(EMouseLockMode::DoNotLock);
		Controller->SetInputMode(Mode);
		Controller->bShowMouseCursor = true;
	}
	else
	{
		Controller->SetInputMode(FInputModeGameOnly());
		Controller->bShowMouseCursor = false;
	}
}
