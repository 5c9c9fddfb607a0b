#include "Async/ParallelFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
// Restores the process's worker count whatever a test sets.
class ParallelFor : public ::testing::Test
{
protected:
	void TearDown() override { Vandrel::Async::SetParallelForWorkers(Saved); }
	const int32 Saved = Vandrel::Async::GetParallelForWorkers();
};

std::vector<int32> CountRuns(int32 Num, EParallelForFlags Flags = EParallelForFlags::None)
{
	std::vector<std::atomic<int32>> Runs(static_cast<size_t>(std::max(Num, 0)));
	::ParallelFor(
	    Num, [&](int32 Index) { Runs[static_cast<size_t>(Index)].fetch_add(1); }, Flags);
	std::vector<int32> Counts;
	for (const std::atomic<int32>& Run : Runs)
	{
		Counts.push_back(Run.load());
	}
	return Counts;
}
} // namespace

TEST_F(ParallelFor, RunsEveryIndexOnceWhateverTheWorkersAndTheCount)
{
	for (const int32 Workers : {0, 1, 3, 7})
	{
		Vandrel::Async::SetParallelForWorkers(Workers);
		EXPECT_EQ(Vandrel::Async::GetParallelForWorkers(), Workers);
		for (const int32 Num : {-3, 0, 1, 2, 7, 33, 1000, 100003})
		{
			const std::vector<int32> Counts = CountRuns(Num);
			ASSERT_EQ(Counts.size(), static_cast<size_t>(std::max(Num, 0)));
			for (size_t Index = 0; Index < Counts.size(); ++Index)
			{
				ASSERT_EQ(Counts[Index], 1)
				    << "index " << Index << " of " << Num << " with " << Workers << " worker(s)";
			}
		}
	}
}

TEST_F(ParallelFor, WorkersTakeIndicesBesideTheCaller)
{
	Vandrel::Async::SetParallelForWorkers(2);
	// Whoever takes index 0 holds it until another thread has run index 1:
	// on the caller alone this would wait out the deadline and fail.
	std::atomic<bool> bOtherRan{false};
	std::atomic<bool> bSawOther{false};
	::ParallelFor(2,
	              [&](int32 Index)
	              {
		              if (Index == 1)
		              {
			              bOtherRan.store(true);
			              return;
		              }
		              const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
		              while (!bOtherRan.load() && std::chrono::steady_clock::now() < Deadline)
		              {
			              std::this_thread::yield();
		              }
		              bSawOther.store(bOtherRan.load());
	              });
	EXPECT_TRUE(bSawOther.load());
}

TEST_F(ParallelFor, SingleThreadRunsInOrderOnTheCaller)
{
	Vandrel::Async::SetParallelForWorkers(3);
	const std::thread::id Caller = std::this_thread::get_id();
	std::vector<int32> Order;
	bool bOnCaller = true;
	::ParallelFor(
	    50,
	    [&](int32 Index)
	    {
		    Order.push_back(Index);
		    bOnCaller = bOnCaller && std::this_thread::get_id() == Caller;
	    },
	    true);
	ASSERT_EQ(Order.size(), 50u);
	for (int32 Index = 0; Index < 50; ++Index)
	{
		EXPECT_EQ(Order[static_cast<size_t>(Index)], Index);
	}
	EXPECT_TRUE(bOnCaller);
}

TEST_F(ParallelFor, CallsInsideACallAndFromTwoThreadsAtOnceFinish)
{
	Vandrel::Async::SetParallelForWorkers(3);
	std::atomic<int64> Sum{0};
	const auto Nested = [&]
	{
		::ParallelFor(20, [&](int32 Outer)
		              { ::ParallelFor(30, [&](int32 Inner) { Sum.fetch_add(Outer * 30 + Inner); }); });
	};
	std::thread Second(Nested);
	Nested();
	Second.join();
	// Twice the sum of 0 .. 599.
	EXPECT_EQ(Sum.load(), 2 * (599 * 600 / 2));
}

TEST_F(ParallelFor, EachCallFindsItsWorkerWhateverTheGapSinceTheLast)
{
	// One worker must take part in every call: whoever takes index 0 holds
	// it until the other thread has run index 1. The gaps between calls (the
	// frame's own work between its parallel parts) leave the worker still
	// looking for the next call, about to sleep, or asleep; a call it misses
	// waits out the deadline and fails.
	Vandrel::Async::SetParallelForWorkers(1);
	// In microseconds; some around the 150 a worker looks before it sleeps.
	const std::vector<int32> Gaps = {0, 10, 100, 140, 150, 160, 400, 3000};
	for (int32 Round = 0; Round < 25; ++Round)
	{
		for (size_t Each = 0; Each < Gaps.size(); ++Each)
		{
			const int32 Gap = Gaps[(Each * 3 + static_cast<size_t>(Round)) % Gaps.size()];
			std::this_thread::sleep_for(std::chrono::microseconds(Gap));
			std::atomic<bool> bOtherRan{false};
			std::atomic<bool> bSawOther{false};
			std::atomic<int32> Ran{0};
			::ParallelFor(2,
			              [&](int32 Index)
			              {
				              Ran.fetch_add(1);
				              if (Index == 1)
				              {
					              bOtherRan.store(true);
					              return;
				              }
				              const auto Deadline =
				                  std::chrono::steady_clock::now() + std::chrono::seconds(30);
				              while (!bOtherRan.load() && std::chrono::steady_clock::now() < Deadline)
				              {
					              std::this_thread::yield();
				              }
				              bSawOther.store(bOtherRan.load());
			              });
			ASSERT_TRUE(bSawOther.load()) << "round " << Round << ", " << Gap << " us after the last call";
			ASSERT_EQ(Ran.load(), 2);
		}
	}
}

TEST_F(ParallelFor, BackToBackCallsRunEachIndexOnceWithTheirOwnBody)
{
	// Calls follow one another at once, so workers still leaving one call
	// meet the next: each index of each call runs once, with that call's body.
	Vandrel::Async::SetParallelForWorkers(7);
	constexpr int32 MaxNum = 97;
	std::vector<std::atomic<int32>> Runs(MaxNum);
	for (int32 Call = 0; Call < 3000; ++Call)
	{
		const int32 Num = 2 + Call % (MaxNum - 1);
		std::atomic<int32> Strays{0};
		::ParallelFor(Num,
		              [&, Call](int32 Index)
		              {
			              if (Index >= Num)
			              {
				              Strays.fetch_add(1);
				              return;
			              }
			              Runs[static_cast<size_t>(Index)].fetch_add(Call + 1);
		              });
		ASSERT_EQ(Strays.load(), 0) << "call " << Call;
		for (int32 Index = 0; Index < MaxNum; ++Index)
		{
			ASSERT_EQ(Runs[static_cast<size_t>(Index)].exchange(0), Index < Num ? Call + 1 : 0)
			    << "index " << Index << " of call " << Call << " (" << Num << " indices)";
		}
	}
}

TEST_F(ParallelFor, ResizingBetweenAndDuringCallsFinishes)
{
	// The workers are still looking for the next call when the count changes
	// right after one, and another thread keeps calling all along (its calls
	// run with the workers or, while the pool is busy, alone). A worker that
	// missed being stopped would hang the resize.
	std::atomic<bool> bDone{false};
	std::atomic<int32> Wrong{0};
	const auto CheckedCall = [&](int32 Num)
	{
		std::vector<std::atomic<int32>> Runs(static_cast<size_t>(Num));
		::ParallelFor(Num, [&](int32 Index) { Runs[static_cast<size_t>(Index)].fetch_add(1); });
		for (const std::atomic<int32>& Run : Runs)
		{
			if (Run.load() != 1)
			{
				Wrong.fetch_add(1);
			}
		}
	};
	std::thread Other(
	    [&]
	    {
		    for (int32 Call = 0; !bDone.load(); ++Call)
		    {
			    CheckedCall(1 + Call % 300);
		    }
	    });
	for (int32 Round = 0; Round < 20; ++Round)
	{
		for (const int32 Workers : {3, 0, 7, 1, 2, 7, 0, 5})
		{
			CheckedCall(500);
			Vandrel::Async::SetParallelForWorkers(Workers);
			EXPECT_EQ(Vandrel::Async::GetParallelForWorkers(), Workers);
			CheckedCall(500);
		}
	}
	bDone.store(true);
	Other.join();
	EXPECT_EQ(Wrong.load(), 0);
}
