/*
 * Records a controller's cursor state, switches it to a window's input and later restores one of
 * three input modes. Note has to run before Take, because Take sets bShowMouseCursor and a later
 * Note would read that as the state to restore. The caller keeps the two flags between opening and
 * closing, and Close hands them to GiveBack.
 */
#include "VandrelWindowInput.h"

#include "Blueprint/UserWidget.h"
#include "Components/Widget.h"
#include "GameFramework/PlayerController.h"
#include "VandrelPlayerController.h"
#include "VandrelUILog.h"

// The flags come out as cursor shown, then cursor mode, while GiveBack and Close take them the
// other way round; both are bool, so a swap still compiles.
void VandrelWindowInput::Note(const APlayerController& Controller, bool& bOutCursorWasShown,
                              bool& bOutWasInCursorMode)
{
	bOutCursorWasShown = Controller.bShowMouseCursor;
	const AVandrelPlayerController* Game = Cast<AVandrelPlayerController>(&Controller);
	bOutWasInCursorMode = Game != nullptr && Game->IsInCursorMode();
}

void VandrelWindowInput::Take(APlayerController& Controller, UWidget* Focus, bool bHideCursorDuringCapture)
{
	FInputModeGameAndUI Mode;
	Mode.SetWidgetToFocus(Focus)
	    .SetLockMouseToViewportBehavior(EMouseLockMode::DoNotLock)
	    .SetHideCursorDuringCapture(bHideCursorDuringCapture);
	Controller.SetInputMode(Mode);
	Controller.bShowMouseCursor = true;
}

void VandrelWindowInput::GiveBack(APlayerController* Controller, bool bWasInCursorMode, bool bCursorWasShown)
{
	if (Controller == nullptr)
	{
		return;
	}
	AVandrelPlayerController* Game = Cast<AVandrelPlayerController>(Controller);
	const TCHAR* Given = TEXT("game-only input");
	// Tested first because a controller in cursor mode with its cursor showing would also meet the
	// next test.
	if (bWasInCursorMode && Game != nullptr)
	{
		Game->EnterCursorMode();
		Given = TEXT("cursor mode");
	}
	else if (bCursorWasShown)
	{
		FInputModeUIOnly Mode;
		Mode.SetLockMouseToViewportBehavior(EMouseLockMode::DoNotLock);
		Controller->SetInputMode(Mode);
		Controller->bShowMouseCursor = true;
		Given = TEXT("UI-only input with the cursor");
	}
	else
	{
		Controller->SetInputMode(FInputModeGameOnly());
		Controller->bShowMouseCursor = false;
	}
	// Where the next key goes, for a reader of the log.
	UE_LOG(LogVandrelUI, Verbose, TEXT("window input: %s given back to %s"), Given, *Controller->GetName());
}

void VandrelWindowInput::Close(UUserWidget& Window, bool bWasInCursorMode, bool bCursorWasShown,
                               bool bGiveBack)
{
	APlayerController* Controller = Window.GetOwningPlayer();
	Window.RemoveFromParent();
	if (bGiveBack)
	{
		GiveBack(Controller, bWasInCursorMode, bCursorWasShown);
	}
}
