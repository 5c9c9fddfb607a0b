/*
 * Installs the toolkit's rules into the engine's viewport and player controller through static
 * hooks: how the interface scale follows the viewport size, and how an input mode turns into mouse
 * capture and keyboard focus.
 */
#include "Framework/ViewportRules.h"

#include "Components/Widget.h"
#include "Engine/GameViewportClient.h"
#include "Engine/UserInterfaceSettings.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/PlayerController.h"
#include "Widgets/SViewport.h"

namespace UE::UI
{
namespace
{
// Does nothing without a viewport or for a controller that isn't local. Game only captures the
// mouse permanently, game and interface together capture it while a button is down, and interface
// only never captures.
void ApplyInputMode(APlayerController& Controller, const FInputModeState& Mode)
{
	UWorld* World = Controller.GetWorld();
	UGameViewportClient* Viewport = World != nullptr ? World->GetGameViewport() : nullptr;
	if (Viewport == nullptr || !Controller.IsLocalController())
	{
		return;
	}
	const TSharedRef<SViewport> ViewportWidget = GetOrCreateViewportWidget(Viewport);
	// Interface-only: nothing reaches the game; the viewport never holds the mouse.
	ViewportWidget->SetIgnoreInput(!Mode.bGameInput);
	if (!Mode.bUIInput)
	{
		Viewport->SetMouseCaptureMode(EMouseCaptureMode::CapturePermanently);
	}
	else if (Mode.bGameInput)
	{
		Viewport->SetMouseCaptureMode(EMouseCaptureMode::CaptureDuringMouseDown);
	}
	else
	{
		Viewport->SetMouseCaptureMode(EMouseCaptureMode::NoCapture);
	}
	// The viewport settings above hold even without a running application; capture release and
	// focus below need one.
	if (!FSlateApplication::IsInitialized())
	{
		return;
	}
	FSlateApplication& Application = FSlateApplication::Get();
	// A capture taken under the previous mode would otherwise keep mouse events away from the
	// interface.
	if (Mode.bUIInput && ViewportWidget->HasMouseCapture())
	{
		Application.ReleaseAllPointerCapture();
	}
	UWidget* WidgetToFocus = Cast<UWidget>(Mode.WidgetToFocus.Get());
	if (Mode.bUIInput && WidgetToFocus != nullptr)
	{
		Application.SetKeyboardFocus(WidgetToFocus->TakeWidget(), EFocusCause::SetDirectly);
	}
	else
	{
		Application.SetAllUserFocusToGameViewport(EFocusCause::SetDirectly);
	}
}
} // namespace

// Runs once per process; later calls return at once. The hooks stay set after the application
// shuts down, which is why ApplyInputMode checks for one.
void EnsureViewportRules()
{
	static bool bInstalled = false;
	if (bInstalled)
	{
		return;
	}
	bInstalled = true;
	UGameViewportClient::DPIScaleRule = [](const UGameViewportClient& Viewport)
	{ return GetDefault<UUserInterfaceSettings>()->GetDPIScaleBasedOnSize(Viewport.GetViewportSizeXY()); };
	APlayerController::ApplyInputModeHook = &ApplyInputMode;
}
} // namespace UE::UI
