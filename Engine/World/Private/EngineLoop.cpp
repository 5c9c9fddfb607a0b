#include "Engine/EngineLoop.h"

#include "Containers/Ticker.h"
#include "Engine/Engine.h"
#include "Engine/FrameCounter.h"
#include "Engine/World.h"
#include "HAL/PlatformTime.h"
#include "UObject/UObjectGlobals.h"
#include "WorldLog.h"

#include <algorithm>
#include <atomic>

namespace
{
std::atomic<bool> bEngineExitRequested{false};
} // namespace

FEngineLoop& FEngineLoop::Get()
{
	static FEngineLoop Loop;
	return Loop;
}

void FEngineLoop::Tick(float InDeltaSeconds)
{
	DeltaSeconds = std::max(0.0f, InDeltaSeconds);
	++GFrameCounter;
	bInFrame = true;

	RunHooks(EFramePhase::PlatformEvents, DeltaSeconds);
	RunHooks(EFramePhase::NetReceive, DeltaSeconds);
	if (GEngine != nullptr)
	{
		GEngine->TickAllWorldTravel(DeltaSeconds);
	}
	// A copy: worlds may be made or destroyed by what runs inside a world's tick.
	const std::vector<UWorld*> Ticking = Worlds;
	for (UWorld* World : Ticking)
	{
		if (std::find(Worlds.begin(), Worlds.end(), World) != Worlds.end() && IsValid(World))
		{
			World->Tick(LEVELTICK_All, DeltaSeconds);
		}
	}
	FTSTicker::GetCoreTicker().Tick(DeltaSeconds);
	RunHooks(EFramePhase::NetSend, DeltaSeconds);
	RunHooks(EFramePhase::Slate, DeltaSeconds);

	bInFrame = false;
	// Actors, components and worlds destroyed during the frame go now.
	CollectGarbage();
}

void FEngineLoop::TickWithPlatformClock()
{
	const double Now = FPlatformTime::Seconds();
	const double Delta = LastPlatformSeconds < 0.0 ? 1.0 / 60.0 : Now - LastPlatformSeconds;
	LastPlatformSeconds = Now;
	Tick(static_cast<float>(std::clamp(Delta, 0.0, static_cast<double>(MaxDeltaSeconds))));
}

int32 FEngineLoop::AddFrameHook(EFramePhase Phase, std::function<void(float)> Hook)
{
	const int32 Id = NextHookId++;
	Hooks.push_back({Id, Phase, std::move(Hook)});
	return Id;
}

void FEngineLoop::RemoveFrameHook(int32 HookId)
{
	std::erase_if(Hooks, [HookId](const FHook& Hook) { return Hook.Id == HookId; });
}

void FEngineLoop::RunHooks(EFramePhase Phase, float Delta)
{
	// A copy, so that a hook may add or remove hooks. It goes into a list this
	// thread keeps from frame to frame, so that a frame allocates nothing for
	// it; a hook that runs the hooks again finds it taken and makes its own.
	thread_local std::vector<FHook> SnapshotScratch;
	std::vector<FHook> Snapshot;
	Snapshot.swap(SnapshotScratch);
	Snapshot.assign(Hooks.begin(), Hooks.end());
	for (const FHook& Hook : Snapshot)
	{
		const bool bStillThere =
		    std::any_of(Hooks.begin(), Hooks.end(), [&](const FHook& Each) { return Each.Id == Hook.Id; });
		if (Hook.Phase == Phase && bStillThere)
		{
			Hook.Function(Delta);
		}
	}
	// Back for the next phase, empty: what a hook holds must not outlive its removal.
	Snapshot.clear();
	SnapshotScratch.swap(Snapshot);
}

void FEngineLoop::AddWorld(UWorld* World)
{
	if (World != nullptr && std::find(Worlds.begin(), Worlds.end(), World) == Worlds.end())
	{
		Worlds.push_back(World);
	}
}

void FEngineLoop::RemoveWorld(UWorld* World)
{
	std::erase(Worlds, World);
}

void RequestEngineExit(const TCHAR* Reason)
{
	UE_LOG(LogWorld, Log, TEXT("The engine was asked to exit: %s"),
	       Reason != nullptr ? Reason : TEXT("no reason given"));
	bEngineExitRequested = true;
}

bool IsEngineExitRequested()
{
	return bEngineExitRequested;
}

void ClearEngineExitRequest()
{
	bEngineExitRequested = false;
}
