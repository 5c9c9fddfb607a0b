#pragma once

#include "GameFramework/PlayerController.h"
#include "Math/IntPoint.h"
#include "Math/Vector2D.h"
#include "Misc/CoreDelegates.h"
#include "UObject/Object.h"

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
// class default object's size when there is none.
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
	// Pixels per layout unit of the interface.
	float GetDPIScale() const { return 1.0f; }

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
	EMouseCaptureMode MouseCaptureMode = EMouseCaptureMode::CapturePermanently;
};
