#include "TimerManager.h"

#include "Engine/FrameCounter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// These cases drive the manager on its own, one engine frame per Tick, so that
// its ordering rules are checked apart from the world. The world-level cases
// (pause, tear-down, the frame loop) are in WorldTimerTest.
namespace
{
struct FManualFrames
{
	FTimerManager Timers;

	void Step(int32 Frames, float Delta)
	{
		for (int32 I = 0; I < Frames; ++I)
		{
			++GFrameCounter;
			Timers.Tick(Delta);
		}
	}
};
} // namespace

TEST(TimerManager, DueTimersFireInTimeOrderThenArmingOrder)
{
	FManualFrames Frames;
	std::vector<std::string> Log;
	FTimerHandle Late, Early, SameAsEarly, Loop;
	Frames.Timers.SetTimer(
	    Late, [&] { Log.push_back("late"); }, 0.30f, false);
	Frames.Timers.SetTimer(
	    Early, [&] { Log.push_back("early"); }, 0.10f, false);
	Frames.Timers.SetTimer(
	    SameAsEarly, [&] { Log.push_back("same"); }, 0.10f, false);
	Frames.Timers.SetTimer(
	    Loop, [&] { Log.push_back("loop"); }, 0.125f, true);

	// One long frame: everything due comes out in time order, the loop once per period.
	Frames.Step(1, 0.40f);
	const std::vector<std::string> Expected = {"early", "same", "loop", "loop", "late", "loop"};
	EXPECT_EQ(Log, Expected);
	EXPECT_FALSE(Frames.Timers.IsTimerActive(Early));
	EXPECT_TRUE(Frames.Timers.IsTimerActive(Loop));
	EXPECT_NEAR(Frames.Timers.GetTimerRemaining(Loop), 0.5f - 0.4f, 1e-5);
}

TEST(TimerManager, ATimerNeverFiresInTheFrameThatArmedIt)
{
	FManualFrames Frames;
	int32 Fired = 0;
	FTimerHandle Handle;
	// Armed between frames (as a network call does before the world ticks).
	Frames.Timers.SetTimer(
	    Handle, [&] { ++Fired; }, 0.001f, false);
	// The tick of the same frame passes its due time but must not fire it.
	Frames.Timers.Tick(1.0f / 60);
	EXPECT_EQ(Fired, 0);
	EXPECT_TRUE(Frames.Timers.IsTimerActive(Handle));
	Frames.Step(1, 1.0f / 60);
	EXPECT_EQ(Fired, 1);

	// Armed from inside a callback: waits for the next frame too.
	FTimerHandle Outer, Inner;
	Frames.Timers.SetTimer(
	    Outer,
	    [&]
	    {
		    Frames.Timers.SetTimer(
		        Inner, [&] { ++Fired; }, 0.001f, false);
	    },
	    0.01f, false);
	Frames.Step(1, 1.0f / 60);
	EXPECT_EQ(Fired, 1);
	EXPECT_TRUE(Frames.Timers.IsTimerActive(Inner));
	Frames.Step(1, 1.0f / 60);
	EXPECT_EQ(Fired, 2);
}

TEST(TimerManager, ClearingAndRearmingFromInsideCallbacks)
{
	FManualFrames Frames;
	FTimerHandle Loop, Other, Replaced;
	int32 LoopCalls = 0, OtherCalls = 0, ReplacedCalls = 0;

	// A looping timer that clears itself on its third call, and a timer of the
	// same due time that it clears before it can fire.
	Frames.Timers.SetTimer(
	    Loop,
	    [&]
	    {
		    ++LoopCalls;
		    Frames.Timers.ClearTimer(Other);
		    if (LoopCalls == 3)
		    {
			    Frames.Timers.ClearTimer(Loop);
		    }
	    },
	    0.1f, true);
	Frames.Timers.SetTimer(
	    Other, [&] { ++OtherCalls; }, 0.1f, false);
	// A looping timer whose callback re-arms its own handle as a one-shot.
	Frames.Timers.SetTimer(
	    Replaced,
	    [&]
	    {
		    ++ReplacedCalls;
		    Frames.Timers.SetTimer(
		        Replaced, [&] { ReplacedCalls += 100; }, 0.5f, false);
	    },
	    0.1f, true);

	Frames.Step(10, 0.1f);
	EXPECT_EQ(LoopCalls, 3);
	EXPECT_EQ(OtherCalls, 0);
	EXPECT_FALSE(Loop.IsValid());
	EXPECT_FALSE(Frames.Timers.IsTimerActive(Loop));
	EXPECT_EQ(ReplacedCalls, 101);
	EXPECT_FALSE(Frames.Timers.IsTimerActive(Replaced));
	EXPECT_EQ(Frames.Timers.Num(), 0);
}

TEST(TimerManager, SettingAHandleAgainReplacesItsTimer)
{
	FManualFrames Frames;
	FTimerHandle Handle;
	std::vector<int32> Fired;
	Frames.Timers.SetTimer(
	    Handle, [&] { Fired.push_back(1); }, 1.0f, false);
	Frames.Step(5, 0.1f);
	EXPECT_NEAR(Frames.Timers.GetTimerRemaining(Handle), 0.5f, 1e-5);
	// Restarting gives a full period again and drops the first callback.
	Frames.Timers.SetTimer(
	    Handle, [&] { Fired.push_back(2); }, 1.0f, false);
	Frames.Step(9, 0.1f);
	EXPECT_TRUE(Fired.empty());
	Frames.Step(2, 0.1f);
	EXPECT_EQ(Fired, std::vector<int32>{2});
	EXPECT_EQ(Frames.Timers.GetTimerRemaining(Handle), -1.0f);

	// A rate of zero clears.
	Frames.Timers.SetTimer(
	    Handle, [&] { Fired.push_back(3); }, 1.0f, false);
	Frames.Timers.SetTimer(
	    Handle, [&] { Fired.push_back(4); }, 0.0f, false);
	EXPECT_FALSE(Handle.IsValid());
	Frames.Step(20, 0.1f);
	EXPECT_EQ(Fired, std::vector<int32>{2});
}

TEST(TimerManager, FirstDelayNextTickAndPause)
{
	FManualFrames Frames;
	std::vector<double> FiredAt;
	FTimerHandle Loop;
	// First run at once on the next frame, then every 0.25 s.
	Frames.Timers.SetTimer(
	    Loop, [&] { FiredAt.push_back(Frames.Timers.GetTime()); }, 0.25f, true, 0.0f);
	int32 NextTick = 0;
	Frames.Timers.SetTimerForNextTick([&] { ++NextTick; });
	Frames.Step(1, 0.01f);
	EXPECT_EQ(NextTick, 1);
	ASSERT_EQ(FiredAt.size(), 1u);

	Frames.Timers.PauseTimer(Loop);
	EXPECT_FALSE(Frames.Timers.IsTimerActive(Loop));
	EXPECT_TRUE(Frames.Timers.IsTimerPaused(Loop));
	const float Remaining = Frames.Timers.GetTimerRemaining(Loop);
	Frames.Step(100, 0.01f);
	EXPECT_EQ(FiredAt.size(), 1u);
	EXPECT_FLOAT_EQ(Frames.Timers.GetTimerRemaining(Loop), Remaining);
	Frames.Timers.UnPauseTimer(Loop);
	Frames.Step(25, 0.01f);
	EXPECT_EQ(FiredAt.size(), 2u);
	EXPECT_EQ(NextTick, 1);
}

TEST(TimerManager, GuardedTimersDieWithWhatTheyAreBoundTo)
{
	FManualFrames Frames;
	bool bAlive = true;
	int32 Calls = 0;
	FTimerHandle Handle;
	Frames.Timers.SetTimerGuarded(
	    Handle, [&] { ++Calls; }, [&] { return bAlive; }, nullptr, 0.1f, true);
	Frames.Step(3, 0.1f);
	EXPECT_EQ(Calls, 3);
	bAlive = false;
	Frames.Step(3, 0.1f);
	EXPECT_EQ(Calls, 3);
	EXPECT_FALSE(Frames.Timers.TimerExists(Handle));

	int32 Owner = 0;
	FTimerHandle A, B;
	Frames.Timers.SetTimerGuarded(
	    A, [&] { ++Calls; }, nullptr, &Owner, 0.1f, true);
	Frames.Timers.SetTimerGuarded(
	    B, [&] { ++Calls; }, nullptr, &Owner, 0.2f, false);
	Frames.Timers.ClearAllTimersForObject(&Owner);
	Frames.Step(3, 0.1f);
	EXPECT_EQ(Calls, 3);
	EXPECT_EQ(Frames.Timers.Num(), 0);
}
