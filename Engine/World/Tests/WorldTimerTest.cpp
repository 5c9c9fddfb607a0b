#include "Engine/World.h"
#include "TimerManager.h"
#include "VandrelTestDriver.h"
#include "WorldTestActors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr float Frame = 0.1f;

struct FWorldTimerTest : testing::Test
{
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld(NM_DedicatedServer);
	FTimerManager& Timers = World->GetTimerManager();
	std::vector<std::string> Log;

	// The frame each entry fired in, counting from 1 for the first frame stepped.
	void Note(const std::string& What)
	{
		Log.push_back(What + "@" + std::to_string(Driver.GetFramesRun() + 1));
	}
};
} // namespace

TEST_F(FWorldTimerTest, TimersFireInOrderAcrossFrames)
{
	FTimerHandle OneShot, Loop, SelfClearing, Cleared;
	int32 LoopCalls = 0;
	Timers.SetTimer(
	    OneShot, [&] { Note("one-shot"); }, 0.25f, false);
	Timers.SetTimer(
	    Loop,
	    [&]
	    {
		    Note("loop");
		    if (++LoopCalls == 3)
		    {
			    Timers.ClearTimer(Loop);
		    }
	    },
	    0.1f, true, 0.15f);
	Timers.SetTimerForNextTick([&] { Note("next-tick"); });
	Timers.SetTimer(
	    SelfClearing,
	    [&]
	    {
		    Note("self-clearing");
		    Timers.ClearTimer(SelfClearing);
	    },
	    0.2f, true);
	Timers.SetTimer(
	    Cleared, [&] { Note("never"); }, 0.05f, false);
	Timers.ClearTimer(Cleared);

	Driver.StepFrames(6, Frame);
	// Frame 1 (0.1 s): the next-tick timer. Frame 2 (0.2 s): the loop's first run
	// (due 0.15) before the self-clearing loop (due 0.2). Frame 3 (0.3 s): the
	// one-shot and the loop are both due at 0.25; the one-shot was armed first.
	// Frame 4: the loop's third and last run.
	const std::vector<std::string> Expected = {"next-tick@1", "loop@2", "self-clearing@2",
	                                           "one-shot@3",  "loop@3", "loop@4"};
	EXPECT_EQ(Log, Expected);
	EXPECT_FALSE(Timers.IsTimerActive(Loop));
	EXPECT_FALSE(Timers.IsTimerActive(SelfClearing));
	EXPECT_EQ(Timers.Num(), 0);
}

TEST_F(FWorldTimerTest, RemainingTimeAndPauseFollowTheWorld)
{
	FTimerHandle Handle;
	int32 Fired = 0;
	Timers.SetTimer(
	    Handle, [&] { ++Fired; }, 1.0f, false);
	Driver.StepFrames(4, Frame);
	EXPECT_NEAR(Timers.GetTimerRemaining(Handle), 0.6f, 1e-4);

	// A paused world's timers wait; its game time stops, its real time goes on.
	World->SetPaused(true);
	const double GameTime = World->GetTimeSeconds();
	const double RealTime = World->GetRealTimeSeconds();
	Driver.StepFrames(50, Frame);
	EXPECT_EQ(Fired, 0);
	EXPECT_NEAR(Timers.GetTimerRemaining(Handle), 0.6f, 1e-4);
	EXPECT_EQ(World->GetTimeSeconds(), GameTime);
	EXPECT_NEAR(World->GetRealTimeSeconds() - RealTime, 5.0, 1e-4);

	World->SetPaused(false);
	Driver.StepFrames(5, Frame);
	EXPECT_EQ(Fired, 0);
	Driver.StepFrames(1, Frame);
	EXPECT_EQ(Fired, 1);
	EXPECT_EQ(Timers.GetTimerRemaining(Handle), -1.0f);
}

TEST_F(FWorldTimerTest, TimeDilationSpeedsTimersAndGameTime)
{
	FTimerHandle Handle;
	int32 Fired = 0;
	Timers.SetTimer(
	    Handle, [&] { ++Fired; }, 1.0f, true);
	World->SetTimeDilation(2.0f);
	Driver.StepFrames(10, Frame);
	EXPECT_EQ(Fired, 2);
	EXPECT_NEAR(World->GetTimeSeconds(), 2.0, 1e-4);
	EXPECT_NEAR(World->GetRealTimeSeconds(), 1.0, 1e-4);
	EXPECT_NEAR(World->GetDeltaSeconds(), 0.2f, 1e-6);
}

TEST_F(FWorldTimerTest, TimersBoundToAnActorStopWhenItIsDestroyed)
{
	ARecordingActor* Actor = World->SpawnActor<ARecordingActor>();
	int32 WeakCalls = 0;
	FTimerHandle Weak, Method;
	Timers.SetTimer(Weak, FTimerDelegate::CreateWeakLambda(Actor, [&] { ++WeakCalls; }), Frame, true);
	// Bound to the actor but armed through the raw-callback form: cleared by its EndPlay.
	Timers.SetTimerGuarded(
	    Method, [&] { ++WeakCalls; }, nullptr, Actor, Frame, true);
	Driver.StepFrames(2, Frame);
	EXPECT_EQ(WeakCalls, 4);

	Actor->Destroy();
	Driver.StepFrames(3, Frame);
	EXPECT_EQ(WeakCalls, 4);
	EXPECT_FALSE(Timers.TimerExists(Weak));
	EXPECT_FALSE(Timers.TimerExists(Method));
}

TEST_F(FWorldTimerTest, TimersDieWithTheirWorld)
{
	FTimerHandle Handle;
	int32 Fired = 0;
	Timers.SetTimer(
	    Handle, [&] { ++Fired; }, 0.5f, true);
	Driver.StepFrames(5, Frame);
	EXPECT_EQ(Fired, 1);

	Driver.DestroyWorld(World);
	Driver.StepFrames(20, Frame);
	EXPECT_EQ(Fired, 1);
}

TEST_F(FWorldTimerTest, ATimerMayTearItsWorldDown)
{
	FTimerHandle First, Second;
	int32 SecondCalls = 0;
	Timers.SetTimer(
	    First, [&] { Driver.DestroyWorld(World, EEndPlayReason::Quit); }, 0.1f, false);
	Timers.SetTimer(
	    Second, [&] { ++SecondCalls; }, 0.1f, false);
	Driver.StepFrames(3, Frame);
	EXPECT_EQ(SecondCalls, 0);
}
