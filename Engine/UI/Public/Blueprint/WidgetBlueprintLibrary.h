#pragma once

#include "Blueprint/UserWidget.h"
#include "Containers/Array.h"
#include "GameFramework/PlayerController.h"
#include "Rendering/SlateRenderer.h"
#include "Templates/SubclassOf.h"

// Widget queries and input modes by name, as scripts call them.
class UWidgetBlueprintLibrary : public UObject
{
	DECLARE_VANDREL_CLASS(UWidgetBlueprintLibrary, UObject)

public:
	// Every user widget of WidgetClass on screen in the context's world: with
	// TopLevelOnly those added to the viewport, else also every one nested in
	// them and those shown by widget components; in the order they are drawn.
	static void GetAllWidgetsOfClass(UObject* WorldContextObject, TArray<UUserWidget*>& FoundWidgets,
	                                 TSubclassOf<UUserWidget> WidgetClass, bool TopLevelOnly = true);
	static void SetFocusToGameViewport();
	static void SetInputMode_GameOnly(APlayerController* PlayerController);
	static void SetInputMode_UIOnlyEx(APlayerController* PlayerController, UWidget* InWidgetToFocus = nullptr,
	                                  EMouseLockMode InMouseLockMode = EMouseLockMode::DoNotLock);
	static void SetInputMode_GameAndUIEx(APlayerController* PlayerController,
	                                     UWidget* InWidgetToFocus = nullptr,
	                                     EMouseLockMode InMouseLockMode = EMouseLockMode::DoNotLock,
	                                     bool bHideCursorDuringCapture = true);
	// The application's colour-vision filter: Severity is clamped to 0..1
	// and used in tenths, truncated. Nothing without an application or renderer.
	static void SetColorVisionDeficiencyType(EColorVisionDeficiency Type, float Severity,
	                                         bool bCorrectDeficiency, bool bShowCorrectionWithDeficiency);
	static FEventReply Handled() { return FEventReply(true); }
	static FEventReply Unhandled() { return FEventReply(false); }
};
