#pragma once

// A game on this machine for the controller's input tests: a world with a game
// mode that records what reached the zone, a local player whose controller is
// an AVandrelPlayerController, keys injected as the player's keyboard would
// send them, and listeners of the controller's class-wide key events.

#include "Containers/UnrealString.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "InputCoreTypes.h"
#include "Misc/CommandLine.h"
#include "VandrelLog.h"
#include "VandrelPlayerController.h"
#include "VandrelZoneTestTypes.h"

#include <string>
#include <vector>

// Replaces the process's command line for one test.
class FScopedCommandLine
{
public:
	explicit FScopedCommandLine(const TCHAR* CommandLine) : Saved(FCommandLine::Get())
	{
		FCommandLine::Set(CommandLine);
	}
	~FScopedCommandLine() { FCommandLine::Set(*Saved); }

private:
	FString Saved;
};

// The core module's Verbose lines are written for one test.
class FScopedVerboseLog
{
public:
	FScopedVerboseLog() { LogVandrel.SetVerbosity(ELogVerbosity::Verbose); }
	~FScopedVerboseLog() { LogVandrel.ResetToDefault(); }
};

// The project's configuration with a saved layer of its own, dropped at the end.
class FScopedSavedConfig
{
public:
	FScopedSavedConfig();
	~FScopedSavedConfig();
	// Reads every file afresh, as a restarted game would.
	void Reload();
	const FString& GetSavedDir() const { return SavedDir; }

private:
	FString SavedDir;
};

// Every class-wide key event, written out: "panel Pause", "chat", "crafting",
// "ability 2", each with the controller it came from.
struct FKeyEventLog
{
	FKeyEventLog();
	~FKeyEventLog();
	FKeyEventLog(const FKeyEventLog&) = delete;
	FKeyEventLog& operator=(const FKeyEventLog&) = delete;

	std::vector<std::string> Events;
	std::vector<AVandrelPlayerController*> From;

private:
	FDelegateHandle Panel;
	FDelegateHandle Chat;
	FDelegateHandle Crafting;
	FDelegateHandle Ability;
};

struct FVandrelLocalGame
{
	// A standalone game hosts the test zone's features itself; a client world
	// has no game mode, so the zone's refusals come back at once.
	// The pawn, of PawnClass, stands at the origin on the ground of GroundBox.
	explicit FVandrelLocalGame(ENetMode NetMode = NM_Standalone, bool bWithPawn = true,
	                           UClass* PawnClass = nullptr);
	~FVandrelLocalGame();
	FVandrelLocalGame(const FVandrelLocalGame&) = delete;
	FVandrelLocalGame& operator=(const FVandrelLocalGame&) = delete;

	AVandrelTestZoneMode* ZoneMode() const { return Cast<AVandrelTestZoneMode>(GameMode); }

	// A key event from the local player's own device; the frame after takes it up.
	void Press(FKey Key);
	void Release(FKey Key);
	// Press, a frame, release, a frame.
	void Tap(FKey Key);

	FVandrelTestDriver Driver;
	UWorld* World = nullptr;
	UGameInstance* GameInstance = nullptr;
	AGameModeBase* GameMode = nullptr;
	ULocalPlayer* Player = nullptr;
	AVandrelPlayerController* Controller = nullptr;
	APawn* Pawn = nullptr;
	UVandrelTestAnswerListener* Listener = nullptr;
};

// A box that blocks sight and movement, centred at Where.
AActor* SpawnBlockingBox(UWorld* World, const FVector& Where, const FVector& HalfSize);

// "LogVandrel: <Text>" with the controller's name in front.
FString ControllerLine(const AVandrelPlayerController* Controller, const FString& Text,
                       const TCHAR* Verbosity = nullptr);
