/*
 * Checks that stepping the test driver moves platform, UTC and world time together, and that a
 * frame runs its parts in a fixed order. The first test compares the clocks after steps given in
 * frames, in seconds and up to a condition. The second lets hooks, a timer and a ticker append to
 * one list and compares that list with the expected sequence.
 */
#include "Containers/Ticker.h"
#include "Engine/EngineLoop.h"
#include "Engine/FrameCounter.h"
#include "Engine/World.h"
#include "HAL/PlatformTime.h"
#include "Misc/DateTime.h"
#include "TimerManager.h"
#include "VandrelTestDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

TEST(VandrelTestDriver, EveryClockMovesWithTheFrames)
{
	FVandrelTestDriver Driver(500.0);
	UWorld* World = Driver.CreateWorld();
	const FDateTime UtcStart = FDateTime::UtcNow();
	EXPECT_EQ(FPlatformTime::Seconds(), 500.0);

	// 30 frames of 1/30 s make one second; the step is a rounded float, so the clocks are compared
	// with a tolerance.
	Driver.StepFrames(30, 1.0f / 30);
	EXPECT_NEAR(FPlatformTime::Seconds(), 501.0, 1e-5);
	EXPECT_NEAR((FDateTime::UtcNow() - UtcStart).GetTotalSeconds(), 1.0, 1e-3);
	EXPECT_NEAR(World->GetTimeSeconds(), 1.0, 1e-5);
	EXPECT_NEAR(World->GetRealTimeSeconds(), 1.0, 1e-5);
	EXPECT_EQ(Driver.GetFramesRun(), 30);

	Driver.StepSeconds(2.0);
	// Two seconds added 120 frames to the 30 before, so the default step is 1/60 s.
	EXPECT_EQ(Driver.GetFramesRun(), 150);
	EXPECT_NEAR(World->GetTimeSeconds(), 3.0, 1e-4);

	Driver.SetUtcNow(FDateTime(2030, 6, 1, 8, 0, 0));
	Driver.StepFrames(60);
	EXPECT_EQ(FDateTime::UtcNow().GetMinute(), 0);
	EXPECT_EQ(FDateTime::UtcNow().GetSecond(), 1);

	int32 Frames = 0;
	// The predicate first holds on its sixth call (6 > 5), inside the limit of 10. The next one
	// never holds, so the limit ends it.
	EXPECT_TRUE(Driver.StepUntil([&] { return ++Frames > 5; }, 10));
	EXPECT_FALSE(Driver.StepUntil([] { return false; }, 3));
}

TEST(VandrelTestDriver, AFrameRunsNetworkWorldsTickerInOrder)
{
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld();
	std::vector<std::string> Order;
	const uint64 FrameBefore = GFrameCounter;
	const int32 Receive =
	    FEngineLoop::Get().AddFrameHook(EFramePhase::NetReceive, [&](float) { Order.push_back("receive"); });
	const int32 Send =
	    FEngineLoop::Get().AddFrameHook(EFramePhase::NetSend, [&](float) { Order.push_back("send"); });
	FTimerHandle Timer;
	World->GetTimerManager().SetTimer(
	    Timer, [&] { Order.push_back("timer"); }, 0.015f, true);
	const FTSTicker::FDelegateHandle Ticker =
	    FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateLambda(
	        [&](float)
	        {
		        Order.push_back("ticker");
		        // Returning true keeps the ticker registered; with false the second frame would
		        // lack its entry.
		        return true;
	        }));

	// The timer is due at 0.015, 0.03, 0.045 and 0.06 s.
	Driver.StepFrames(2, 0.02f);
	// The first frame ends at 0.02 s and passes one due time, the second ends at 0.04 s and passes
	// one more, so the timer fires once in each.
	const std::vector<std::string> Expected = {"receive", "timer", "ticker", "send",
	                                           "receive", "timer", "ticker", "send"};
	EXPECT_EQ(Order, Expected);
	EXPECT_EQ(GFrameCounter, FrameBefore + 2);

	FEngineLoop::Get().RemoveFrameHook(Receive);
	FEngineLoop::Get().RemoveFrameHook(Send);
	FTSTicker::RemoveTicker(Ticker);
	Order.clear();
	Driver.StepFrames(1, 0.025f);
	// This frame runs from 0.04 to 0.065 s and passes both 0.045 and 0.06, so the looping timer
	// fires twice.
	EXPECT_EQ(Order, (std::vector<std::string>{"timer", "timer"}));

	// A hook removed between frames lets go at once of what it holds.
	auto Captured = std::make_shared<int>(0);
	const std::weak_ptr<int> WeakCaptured = Captured;
	const int32 Holder = FEngineLoop::Get().AddFrameHook(EFramePhase::NetSend, [Captured](float) {});
	// From here the hook's own copy is the sole owner, so the weak pointer shows whether the hook
	// still exists.
	Captured.reset();
	Driver.StepFrames(1, 0.02f);
	EXPECT_FALSE(WeakCaptured.expired());
	FEngineLoop::Get().RemoveFrameHook(Holder);
	EXPECT_TRUE(WeakCaptured.expired());
}
