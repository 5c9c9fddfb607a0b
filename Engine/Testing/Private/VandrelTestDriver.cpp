#include "VandrelTestDriver.h"

#include "Engine/EngineLoop.h"
#include "Engine/World.h"
#include "HAL/PlatformTime.h"
#include "Misc/DateTime.h"

#include <algorithm>
#include <cmath>

FVandrelTestDriver::FVandrelTestDriver(double StartPlatformSeconds)
{
	FPlatformTime::SetTestClock(StartPlatformSeconds);
	FDateTime::SetTestUtcNow(FDateTime(2026, 1, 1, 12, 0, 0));
}

FVandrelTestDriver::~FVandrelTestDriver()
{
	const std::vector<UWorld*> Remaining = Worlds;
	for (UWorld* World : Remaining)
	{
		DestroyWorld(World);
	}
	// Destroyed objects go now rather than with some later test's first frame.
	CollectGarbage();
	FDateTime::ClearTestUtcNow();
	FPlatformTime::ClearTestClock();
}

UWorld* FVandrelTestDriver::CreateWorld(ENetMode NetMode, bool bBeginPlay)
{
	UWorld* World = UWorld::CreateWorld(EWorldType::Game, true, NAME_None, NetMode);
	Worlds.push_back(World);
	if (bBeginPlay)
	{
		World->BeginPlay();
	}
	return World;
}

void FVandrelTestDriver::DestroyWorld(UWorld* World, EEndPlayReason::Type Reason)
{
	const auto It = std::find(Worlds.begin(), Worlds.end(), World);
	if (It == Worlds.end())
	{
		return;
	}
	Worlds.erase(It);
	if (IsValid(World))
	{
		World->DestroyWorld(true, Reason);
	}
}

void FVandrelTestDriver::StepFrames(int32 Frames, float Delta)
{
	for (int32 Frame = 0; Frame < Frames; ++Frame)
	{
		FPlatformTime::AdvanceTestClock(Delta);
		FEngineLoop::Get().Tick(Delta);
		++FramesRun;
		SecondsRun += Delta;
	}
}

void FVandrelTestDriver::StepSeconds(double Seconds, float Delta)
{
	if (Delta <= 0.0f)
	{
		return;
	}
	// A whisker of slack so that 1.0 s of 1/60 s frames is 60 frames, not 61.
	StepFrames(static_cast<int32>(std::ceil(Seconds / Delta - 1e-6)), Delta);
}

bool FVandrelTestDriver::StepUntil(const std::function<bool()>& Condition, int32 MaxFrames, float Delta)
{
	for (int32 Frame = 0; Frame < MaxFrames; ++Frame)
	{
		if (Condition())
		{
			return true;
		}
		StepFrames(1, Delta);
	}
	return Condition();
}

void FVandrelTestDriver::SetUtcNow(const FDateTime& Now)
{
	FDateTime::SetTestUtcNow(Now);
}
