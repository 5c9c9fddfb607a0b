#pragma once

// A player's game for the interface's tests: the engine, the interface
// application, a world of the chosen net mode owned by a game instance with
// all of its subsystems, the game viewport at a chosen size and a local
// player with its controller, over the project's own content as /Game/.
// Frames step with the test driver, which runs the interface's frame too.

#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Math/IntPoint.h"
#include "Misc/OutputDeviceCapture.h"
#include "VandrelTestDriver.h"

class AGameModeBase;
class AVandrelPlayerController;
class UEngine;

struct FVandrelUITestGame
{
	explicit FVandrelUITestGame(FIntPoint ViewportSize = FIntPoint(1280, 720),
	                            ENetMode NetMode = NM_Standalone, const FString& ContentDir = FString());
	~FVandrelUITestGame();
	FVandrelUITestGame(const FVandrelUITestGame&) = delete;
	FVandrelUITestGame& operator=(const FVandrelUITestGame&) = delete;

	void Frame(int32 Count = 1) { Driver.StepFrames(Count); }
	// A world of NetMode that this game instance owns, as a map load would make it.
	UWorld* MakeWorld(ENetMode NetMode);
	// A new local player of this game instance and the game's controller for
	// it, spawned in InWorld: what a map load gives the player.
	AVandrelPlayerController* AddPlayerController(UWorld* InWorld);

	FVandrelTestDriver Driver;
	UEngine* Engine = nullptr;
	UWorld* World = nullptr;
	UGameInstance* GameInstance = nullptr;
	AGameModeBase* GameMode = nullptr;
	APlayerController* PC = nullptr;
	UGameViewportClient* Viewport = nullptr;

private:
	TArray<UWorld*> Extra;
	bool bOwnsEngine = false;
	// The game's settings set the interface's scale; later games start from this.
	float ApplicationScaleBefore = 1.0f;
};

// Lines of LogVandrelUI only, by verbosity and exact message.
struct FVandrelUILog
{
	FOutputDeviceCapture Capture;
	int32 Count(ELogVerbosity::Type Verbosity, const FString& Message) const;
	int32 Count(const FString& Message) const { return Count(ELogVerbosity::Log, Message); }
	int32 Errors(const FString& Message) const { return Count(ELogVerbosity::Error, Message); }
	int32 Warnings(const FString& Message) const { return Count(ELogVerbosity::Warning, Message); }
	// Every line of the category, for failure messages.
	std::string Dump() const;
};

// The project's own content folder.
FString VandrelUIContentDir();
