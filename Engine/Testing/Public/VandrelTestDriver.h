#pragma once

#include "CoreTypes.h"
#include "Engine/EngineBaseTypes.h"
#include "Engine/EngineTypes.h"

#include <functional>
#include <vector>

class UWorld;
class FDateTime;

// Steps engine frames deterministically in tests. Every clock the game reads
// moves only through it:
//  - platform seconds (FPlatformTime::Seconds) and UTC (FDateTime::UtcNow) are
//    put on the process's test clock and advance by each frame's delta;
//  - each world's game time advances by delta × its time dilation unless the
//    world is paused; its real time advances by delta whatever happens;
//  - timers, actor and component ticks, the core ticker and the network hooks
//    run in frame order (see FEngineLoop).
//
//   FVandrelTestDriver Driver;
//   UWorld* World = Driver.CreateWorld(NM_DedicatedServer);
//   AActor* Actor = World->SpawnActor<AActor>();
//   Driver.StepFrames(30, 1.0f / 30);     // one second of thirty frames
//   Driver.StepSeconds(2.5);             // whole frames of DefaultDelta
//   Driver.StepUntil([&] { return bDone; }, 600);
//
// One driver at a time per process (the test clock is process-wide). Its
// destructor destroys the worlds it made (reason EndPlayInEditor, as a play
// session ending) and gives the real clocks back. Game thread only.
class FVandrelTestDriver
{
public:
	static constexpr float DefaultDelta = 1.0f / 60.0f;
	static constexpr double DefaultPlatformSeconds = 1000.0;

	// Starts the test clocks at StartPlatformSeconds and 2026-01-01 12:00:00 UTC.
	explicit FVandrelTestDriver(double StartPlatformSeconds = DefaultPlatformSeconds);
	~FVandrelTestDriver();
	FVandrelTestDriver(const FVandrelTestDriver&) = delete;
	FVandrelTestDriver& operator=(const FVandrelTestDriver&) = delete;

	// A game world that the frame loop ticks. With bBeginPlay it has begun play,
	// so actors spawned into it begin play at once.
	UWorld* CreateWorld(ENetMode NetMode = NM_Standalone, bool bBeginPlay = true);
	// Destroys one of the driver's worlds now: begin-tear-down is broadcast, its
	// actors end play with Reason, its timers die.
	void DestroyWorld(UWorld* World, EEndPlayReason::Type Reason = EEndPlayReason::EndPlayInEditor);

	// Runs Frames frames of Delta seconds each.
	void StepFrames(int32 Frames, float Delta = DefaultDelta);
	// Runs whole frames of Delta until at least Seconds have passed.
	void StepSeconds(double Seconds, float Delta = DefaultDelta);
	// Runs frames until Condition holds (checked before each frame) or MaxFrames
	// have run; answers whether it held.
	bool StepUntil(const std::function<bool()>& Condition, int32 MaxFrames, float Delta = DefaultDelta);

	// Sets the UTC clock; it then advances with the frames.
	void SetUtcNow(const FDateTime& Now);

	// Frames run by this driver so far.
	int64 GetFramesRun() const { return FramesRun; }
	// Seconds of frames run by this driver so far.
	double GetSecondsRun() const { return SecondsRun; }

private:
	std::vector<UWorld*> Worlds;
	int64 FramesRun = 0;
	double SecondsRun = 0.0;
};
