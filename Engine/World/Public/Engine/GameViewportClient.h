#pragma once

#include "Containers/Array.h"
#include "GameFramework/PlayerController.h"
#include "Math/Color.h"
#include "Math/IntPoint.h"
#include "Math/Vector2D.h"
#include "Misc/CoreDelegates.h"
#include "Templates/Function.h"
#include "Templates/SharedPointer.h"
#include "UObject/Object.h"

class SViewport;
class UConsole;
class UEngine;
class UGameInstance;

// The game's viewport as the game sees it: its size in pixels, its console and
// how it takes the mouse. There is no window behind it in a headless client:
// the size is a virtual one, from Engine.ini
//   [/Script/Engine.GameViewportClient]
//   ViewportSizeX=1280
//   ViewportSizeY=720
// (those are the defaults) or set by SetViewportSize.
//
// The engine's viewport is GEngine->GameViewport, made by CreateGameViewport;
// local player controllers measure and project through it, and through the
// class default object's size when there is none. The interface layer
// (Engine/UI) gives it its widget, its DPI rule, the pointer's place and its
// pictures.

// A picture of the game's view: width, height and the pixels (8-bit sRGB, rows top first).
DECLARE_MULTICAST_DELEGATE_ThreeParams(FOnScreenshotCaptured, int32 /* Width */, int32 /* Height */,
                                       const TArray<FColor>& /* Colors */);

class UGameViewportClient : public UObject
{
	DECLARE_VANDREL_CLASS(UGameViewportClient, UObject)

public:
	UGameViewportClient();

	// Makes the engine's viewport for GameInstance with its console (on the
	// engine log), sets it as Engine's GameViewport (when Engine is given) and
	// broadcasts OnViewportCreated.
	static UGameViewportClient* CreateGameViewport(UEngine* Engine, UGameInstance* GameInstance);

	// Broadcast each time a game viewport is made.
	static FSimpleMulticastDelegate& OnViewportCreated();

	// Size in pixels; a negative side is taken as zero.
	void GetViewportSize(FVector2D& OutViewportSize) const;
	FIntPoint GetViewportSizeXY() const { return FIntPoint(ViewportSizeX, ViewportSizeY); }
	void SetViewportSize(int32 SizeX, int32 SizeY);
	// Pixels per layout unit of the interface: the interface layer's rule for
	// the viewport's size (DPIScaleRule), 1 without one.
	float GetDPIScale() const;
	static TFunction<float(const UGameViewportClient& Viewport)> DPIScaleRule;

	// The widget that shows this viewport (the interface layer sets it); null without one.
	TSharedPtr<SViewport> GetGameViewportWidget() const { return ViewportWidget; }
	void SetGameViewportWidget(TSharedPtr<SViewport> InViewportWidget) { ViewportWidget = InViewportWidget; }

	// Where the pointer is over the viewport, in pixels from its top left; false
	// when it is not over it (or no window reports it).
	bool GetMousePosition(FVector2D& MousePosition) const;
	void SetMousePosition(const FVector2D& Position, bool bInViewport);

	// Pictures asked for with FScreenshotRequest go here instead of to a file
	// when something is bound and the console variable r.ScreenshotDelegate is 1.
	static FOnScreenshotCaptured& OnScreenshotCaptured();

	// The console that typed lines go through (null: none, or taken away).
	UConsole* ViewportConsole = nullptr;

	void SetMouseCaptureMode(EMouseCaptureMode Mode) { MouseCaptureMode = Mode; }
	EMouseCaptureMode GetMouseCaptureMode() const { return MouseCaptureMode; }

	UGameInstance* GetGameInstance() const { return GameInstance; }
	UWorld* GetWorld() const override;

	int32 ViewportSizeX = 1280;
	int32 ViewportSizeY = 720;

private:
	UGameInstance* GameInstance = nullptr;
	TSharedPtr<SViewport> ViewportWidget;
	FVector2D MousePosition = FVector2D::ZeroVector;
	bool bMouseInViewport = false;
	EMouseCaptureMode MouseCaptureMode = EMouseCaptureMode::CapturePermanently;
};
