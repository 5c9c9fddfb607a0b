#pragma once

// A standalone game for the interface's tests: a world with a logged-in local
// player, the engine's game viewport at a chosen size, the application, and
// the test widget Blueprints of Tests/Fixtures/Content as /Game/. Frames step
// with the test driver, which runs the interface's frame too.

#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/PlayerController.h"
#include "Math/IntPoint.h"
#include "Misc/EngineFlavour.h"
#include "VandrelTestDriver.h"
#include "Widgets/SViewport.h"
#include "Widgets/SWindow.h"

#include <string>

class AGameModeBase;
class UEngine;

struct FUITestGame
{
	explicit FUITestGame(FIntPoint ViewportSize = FIntPoint(1920, 1080), ENetMode NetMode = NM_Standalone);
	~FUITestGame();
	FUITestGame(const FUITestGame&) = delete;
	FUITestGame& operator=(const FUITestGame&) = delete;

	FSlateApplication& App() const { return FSlateApplication::Get(); }
	TSharedRef<SViewport> ViewportWidget() const;
	// Steps frames (the interface lays out and paints in each).
	void Frame(int32 Count = 1) { Driver.StepFrames(Count); }
	// Presses and releases a key through the application, one frame after each.
	void Tap(const FKey& Key, uint32 Character = 0);
	// A left click at a pixel, one frame after the press and after the release.
	void Click(const FVector2D& Position, const FKey& Button = EKeys::LeftMouseButton);
	void MoveMouse(const FVector2D& Position);

	FVandrelTestDriver Driver;
	UEngine* Engine = nullptr;
	UWorld* World = nullptr;
	UGameInstance* GameInstance = nullptr;
	AGameModeBase* GameMode = nullptr;
	APlayerController* PC = nullptr;
	UGameViewportClient* Viewport = nullptr;

private:
	bool bOwnsEngine = false;
};

inline std::string Str(const FString& Text)
{
	return Text.ToUtf8();
}

// The fixture folder of the test content.
FString UIFixtureContentDir();
