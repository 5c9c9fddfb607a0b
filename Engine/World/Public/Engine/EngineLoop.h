#pragma once

#include "CoreTypes.h"

#include <functional>
#include <vector>

class UWorld;

// The parts of one engine frame that other layers hook into, in frame order.
enum class EFramePhase : uint8
{
	// First: the desktop window's events (keys, pointer, size) reach the
	// interface and the game's input.
	PlatformEvents,
	// Before the worlds tick: the networking layer delivers what arrived
	// (connections, remote calls, replicated properties and their notifies).
	NetReceive,
	// After the worlds and the core ticker: the networking layer sends.
	NetSend,
	// Last: the interface ticks its widgets, lays out and paints what changed,
	// and draws what a window or a picture needs.
	Slate,
};

// The frame loop. Everything of the game runs inside it, on the game thread.
// One frame, in order:
//  1. GFrameCounter is raised; PlatformEvents hooks run.
//  2. NetReceive hooks run.
//  2b. The engine takes up the travels asked for and ticks the joins in progress
//     (UEngine::TickAllWorldTravel), when there is an engine.
//  3. Every world that asked to be ticked ticks (UWorld::Tick: its clocks, the
//     actor and component ticks, its timers), in the order the worlds were made.
//  4. The core ticker ticks (FTSTicker::GetCoreTicker): game-thread tasks posted
//     by other threads, HTTP completions, and every ticker registered on it.
//  5. NetSend hooks run, then Slate hooks.
//  6. Each world frees the actors destroyed during the frame.
//
// Production code calls TickWithPlatformClock once per frame; tests step frames
// through FVandrelTestDriver (VandrelTestDriver.h), which calls Tick.
class FEngineLoop
{
public:
	static FEngineLoop& Get();

	// Runs one frame that lasts DeltaSeconds (>= 0).
	void Tick(float DeltaSeconds);
	// Runs one frame whose length is the platform clock's time since the last
	// such frame, at most MaxDeltaSeconds (a stall does not become one huge step).
	void TickWithPlatformClock();

	// Hooks run in every frame at their phase, in the order they were added,
	// with the frame's delta. Returns an id for RemoveFrameHook.
	int32 AddFrameHook(EFramePhase Phase, std::function<void(float)> Hook);
	void RemoveFrameHook(int32 HookId);

	// Worlds register themselves (UWorld::CreateWorld with bInformEngineOfWorld)
	// and leave as they are destroyed; a world that leaves during a frame is not ticked again.
	void AddWorld(UWorld* World);
	void RemoveWorld(UWorld* World);
	const std::vector<UWorld*>& GetWorlds() const { return Worlds; }

	// The delta of the frame in progress (or of the last one).
	float GetDeltaSeconds() const { return DeltaSeconds; }
	bool IsInFrame() const { return bInFrame; }

	static constexpr float MaxDeltaSeconds = 0.4f;

private:
	struct FHook
	{
		int32 Id = 0;
		EFramePhase Phase = EFramePhase::NetReceive;
		std::function<void(float)> Function;
	};

	void RunHooks(EFramePhase Phase, float Delta);

	std::vector<UWorld*> Worlds;
	std::vector<FHook> Hooks;
	int32 NextHookId = 1;
	float DeltaSeconds = 0.0f;
	double LastPlatformSeconds = -1.0;
	bool bInFrame = false;
};

// The engine's request to stop: the main loop ends after the frame, and code that
// runs during tear-down can tell a shutdown from a travel.
void RequestEngineExit(const TCHAR* Reason);
bool IsEngineExitRequested();
// Tests that exercise shutdown paths put the flag back.
void ClearEngineExitRequest();
