/*
 * Checks a ticker that runs callbacks as it is ticked, and the helpers that hand work to other
 * threads or back to the game thread. A callback returns true to stay registered and false to
 * leave. Tests with their own ticker pass the deltas themselves, so periods do not depend on the
 * real clock; the posting test ticks the shared core ticker instead. Waits on other threads have a
 * time limit. A small object type at the end shows how delegates bound to objects plug in.
 */
#include "Containers/Ticker.h"
#include "Async/Async.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

TEST(Ticker, PeriodsAndOrderAreRespected)
{
	FTSTicker Ticker;
	std::vector<std::string> Fired;
	Ticker.AddTicker(FTickerDelegate::CreateLambda(
	    [&Fired](float)
	    {
		    Fired.push_back("every");
		    return true;
	    }));
	// The delay comes after the delegate; the first entry gives none and therefore fires on each
	// tick.
	Ticker.AddTicker(FTickerDelegate::CreateLambda(
	                     [&Fired](float)
	                     {
		                     Fired.push_back("one");
		                     return true;
	                     }),
	                 1.0f);
	Ticker.AddTicker(TEXT("Once"), 0.5f,
	                 [&Fired](float)
	                 {
		                 Fired.push_back("once");
		                 return false;
	                 });

	// The ticks below bring the total to 0.25, 0.5, 1.0, 1.75 and 2.0 s. Each delta is an exact
	// binary fraction, so no rounding can shift an entry to another tick.
	Ticker.Tick(0.25f);
	EXPECT_EQ(Fired, (std::vector<std::string>{"every"}));
	Fired.clear();
	Ticker.Tick(0.25f);
	EXPECT_EQ(Fired, (std::vector<std::string>{"every", "once"}));
	Fired.clear();
	Ticker.Tick(0.5f);
	EXPECT_EQ(Fired, (std::vector<std::string>{"every", "one"})) << "one fires at 1.0 s";
	Fired.clear();
	// Only 0.75 s have passed since "one" fired at 1.0 s; the next 0.25 s complete its period.
	Ticker.Tick(0.75f);
	EXPECT_EQ(Fired, (std::vector<std::string>{"every"})) << "the next period runs from the tick that fired";
	Fired.clear();
	Ticker.Tick(0.25f);
	EXPECT_EQ(Fired, (std::vector<std::string>{"every", "one"}));
	// "once" returned false and has left, so two entries remain.
	EXPECT_EQ(Ticker.Num(), 2);
}

TEST(Ticker, CallbacksGetTheTickDelta)
{
	FTSTicker Ticker;
	float Seen = 0.0f;
	Ticker.AddTicker(FTickerDelegate::CreateLambda(
	    [&Seen](float Delta)
	    {
		    Seen = Delta;
		    return true;
	    }));
	Ticker.Tick(0.016f);
	// Exact comparison works because the delta is handed on without arithmetic.
	EXPECT_EQ(Seen, 0.016f);
}

TEST(Ticker, RemovingAndAddingDuringATickIsSafe)
{
	FTSTicker Ticker;
	std::vector<std::string> Fired;
	// Both handles exist before the lambda, which captures them by reference and reads them only
	// when ticked, after AddTicker has filled them in.
	FTSTicker::FDelegateHandle Self;
	FTSTicker::FDelegateHandle Victim;
	Self = Ticker.AddTicker(FTickerDelegate::CreateLambda(
	    [&](float)
	    {
		    Fired.push_back("self");
		    FTSTicker::RemoveTicker(Self);
		    // The victim was added later and would run later in this same tick, so removing it
		    // here must stop it in time.
		    FTSTicker::RemoveTicker(Victim);
		    Ticker.AddTicker(FTickerDelegate::CreateLambda(
		        [&Fired](float)
		        {
			        Fired.push_back("added");
			        return true;
		        }));
		    // Asking to stay has no effect once the entry has removed itself.
		    return true;
	    }));
	Victim = Ticker.AddTicker(FTickerDelegate::CreateLambda(
	    [&Fired](float)
	    {
		    Fired.push_back("victim");
		    return true;
	    }));

	Ticker.Tick(0.1f);
	EXPECT_EQ(Fired, (std::vector<std::string>{"self"}))
	    << "removed and added entries do not fire in that tick";
	// RemoveTicker also clears the handle it is given.
	EXPECT_FALSE(Self.IsValid());
	EXPECT_FALSE(Victim.IsValid());
	Fired.clear();
	Ticker.Tick(0.1f);
	EXPECT_EQ(Fired, (std::vector<std::string>{"added"}));
	// Removing through a cleared or default handle must do nothing.
	FTSTicker::RemoveTicker(Self);
	FTSTicker::RemoveTicker(FTSTicker::FDelegateHandle());

	// An entry that ends lets go of what its callback holds by the end of the tick.
	auto Captured = std::make_shared<int>(0);
	// A weak pointer watches the value without keeping it alive. After the reset below, the
	// callback holds the only owning reference.
	const std::weak_ptr<int> WeakCaptured = Captured;
	Ticker.AddTicker(FTickerDelegate::CreateLambda([Captured](float) { return false; }));
	Captured.reset();
	Ticker.Tick(0.1f);
	EXPECT_TRUE(WeakCaptured.expired());
}

TEST(Ticker, ATickFromInsideACallbackRunsTheOthersOnly)
{
	FTSTicker Ticker;
	int Outer = 0;
	int Other = 0;
	Ticker.AddTicker(FTickerDelegate::CreateLambda(
	    [&](float)
	    {
		    ++Outer;
		    // Only the first run ticks again, which bounds the nesting if the running entry were
		    // ever re-entered.
		    if (Outer == 1)
		    {
			    Ticker.Tick(0.01f);
			    Ticker.Tick(0.01f);
		    }
		    return true;
	    }));
	Ticker.AddTicker(FTickerDelegate::CreateLambda(
	    [&Other](float)
	    {
		    ++Other;
		    return true;
	    }));
	Ticker.Tick(0.01f);
	// The nested ticks skip the entry that is still running, so it counts one run.
	EXPECT_EQ(Outer, 1);
	EXPECT_EQ(Other, 3) << "twice from inside, once more in the outer tick";
}

TEST(Ticker, BackgroundThreadsPostToTheGameThreadThroughTheCoreTicker)
{
	std::vector<int> Ran;
	std::mutex Mutex;
	std::condition_variable Posted;
	int PostedCount = 0;
	std::thread Worker(
	    [&]
	    {
		    for (int Index = 0; Index < 3; ++Index)
		    {
			    // Index is captured by value because the loop changes it. Ran needs no lock: the
			    // tasks run in the tick below, after the worker has been joined.
			    AsyncTask(ENamedThreads::GameThread, [&Ran, Index] { Ran.push_back(Index); });
		    }
		    // The count changes under the mutex so that the waiting thread cannot miss the
		    // notification between its test and its sleep.
		    std::lock_guard Lock(Mutex);
		    PostedCount = 3;
		    Posted.notify_all();
	    });
	{
		std::unique_lock Lock(Mutex);
		ASSERT_TRUE(Posted.wait_for(Lock, std::chrono::seconds(30), [&] { return PostedCount == 3; }));
	}
	Worker.join();
	EXPECT_TRUE(Ran.empty()) << "nothing runs before the game thread ticks";
	// A zero delta is enough, since posted tasks carry no delay. They run in the order they were
	// posted.
	FTSTicker::GetCoreTicker().Tick(0.0f);
	EXPECT_EQ(Ran, (std::vector<int>{0, 1, 2}));
}

TEST(Ticker, BackgroundTasksRunOffTheGameThread)
{
	std::mutex Mutex;
	std::condition_variable Done;
	bool bDone = false;
	// Starts as true, so the test passes only if the task really wrote its answer.
	bool bOnGameThread = true;
	AsyncTask(ENamedThreads::AnyBackgroundThreadNormalTask,
	          [&]
	          {
		          std::lock_guard Lock(Mutex);
		          bOnGameThread = IsInGameThread();
		          bDone = true;
		          Done.notify_all();
	          });
	std::unique_lock Lock(Mutex);
	ASSERT_TRUE(Done.wait_for(Lock, std::chrono::seconds(30), [&] { return bDone; }));
	EXPECT_FALSE(bOnGameThread);
	EXPECT_TRUE(IsInGameThread());
}

TEST(Ticker, OtherThreadsAddAndRemoveWhileTheGameThreadTicks)
{
	FTSTicker Ticker;
	std::atomic<int> Fired{0};
	std::atomic<bool> bDone{false};
	std::thread Worker(
	    [&]
	    {
		    for (int Round = 0; Round < 200; ++Round)
		    {
			    FTSTicker::FDelegateHandle Handle = Ticker.AddTicker(FTickerDelegate::CreateLambda(
			        [&Fired](float)
			        {
				        ++Fired;
				        return true;
			        }));
			    // The entry may or may not fire before it is removed, depending on how the threads
			    // interleave; that is why the final count has only a lower bound.
			    FTSTicker::RemoveTicker(Handle);
			    Ticker.AddTicker(FTickerDelegate::CreateLambda(
			        [&Fired](float)
			        {
				        ++Fired;
				        return false;
			        }));
		    }
		    bDone = true;
	    });
	const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
	// The deadline ends the loop if the worker gets stuck.
	while (!bDone && std::chrono::steady_clock::now() < Deadline)
	{
		Ticker.Tick(0.0f);
	}
	Worker.join();
	ASSERT_TRUE(bDone);
	// Entries added after the loop's last tick still need one more to fire and leave.
	Ticker.Tick(0.0f);
	EXPECT_EQ(Ticker.Num(), 0) << "every one-shot entry fired once and went, every removed one went";
	// The 200 one-shot entries are certain to have fired; anything above that comes from entries
	// caught before their removal.
	EXPECT_GE(Fired.load(), 200);
}

TEST(Async, ResultsComeBackAsFuturesAndCompletionsRunAfter)
{
	std::atomic<bool> bCompleted{false};
	TFuture<int> Pooled = Async(
	    EAsyncExecution::ThreadPool, [] { return 6 * 7; }, [&bCompleted] { bCompleted = true; });
	ASSERT_TRUE(Pooled.IsValid());
	EXPECT_EQ(Pooled.Get(), 42);
	TFuture<std::string> Own = Async(EAsyncExecution::Thread, [] { return std::string("own thread"); });
	ASSERT_TRUE(Own.WaitFor(FTimespan::FromSeconds(60)));
	EXPECT_EQ(Own.Get(), "own thread");
	TFuture<void> Nothing = Async(EAsyncExecution::ThreadPool, [] {});
	Nothing.Wait();
	EXPECT_TRUE(Nothing.IsReady());
	EXPECT_FALSE(TFuture<int>().IsValid());
	// The completion may run after Get has already returned, so its flag is polled instead of
	// being checked at once.
	const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
	while (!bCompleted && std::chrono::steady_clock::now() < Deadline)
	{
		std::this_thread::yield();
	}
	EXPECT_TRUE(bCompleted);
}

namespace
{
// Stands in for the object model: a delegate that goes unbound when its object dies.
struct FTestObject
{
	// Asks to stay for the first 99 calls.
	bool Tick(float) { return ++Calls < 100; }
	int Calls = 0;
	bool bAlive = true;
};

// Left undefined so that only function signatures work; the specialisation splits one into its
// return type and parameters.
template <typename FuncType> class TTestObjectDelegate;
template <typename Ret, typename... Params> class TTestObjectDelegate<Ret(Params...)>
{
public:
	template <typename MethodType>
	static TTestObjectDelegate CreateUObject(FTestObject* Object, MethodType Method)
	{
		TTestObjectDelegate Result;
		Result.Object = Object;
		// Holds a raw pointer, so the object must outlive each call.
		Result.Call = [Object, Method](Params... Args) { return (Object->*Method)(Args...); };
		return Result;
	}
	bool IsBound() const { return Object && Object->bAlive; }
	// Does not look at bAlive; the caller must ask IsBound first.
	Ret Execute(Params... Args) const { return Call(Args...); }

private:
	FTestObject* Object = nullptr;
	std::function<Ret(Params...)> Call;
};
} // namespace

// Must come before the first CreateUObject call with FTestObject, since a specialisation has to be
// declared before it would be instantiated.
template <> struct TObjectDelegateBridge<FTestObject, void>
{
	template <typename FuncType> using Delegate = TTestObjectDelegate<FuncType>;
};

TEST(Ticker, ObjectDelegatesBindThroughTheObjectModelsBridge)
{
	FTSTicker Ticker;
	FTestObject Object;
	Ticker.AddTicker(FTickerDelegate::CreateUObject(&Object, &FTestObject::Tick));
	Ticker.Tick(0.1f);
	EXPECT_EQ(Object.Calls, 1);
	// The object itself still exists, so only the delegate's IsBound answer changes.
	Object.bAlive = false;
	Ticker.Tick(0.1f);
	EXPECT_EQ(Object.Calls, 1) << "an unbound delegate does not run";
	EXPECT_EQ(Ticker.Num(), 0) << "and its entry goes";
}
