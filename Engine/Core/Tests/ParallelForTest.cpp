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
