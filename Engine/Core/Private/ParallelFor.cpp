#include "Async/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
int32 DefaultWorkerCount()
{
	const int32 Cores = static_cast<int32>(std::thread::hardware_concurrency());
	return std::clamp(Cores - 1, 0, 7);
}

// Workers sleep between calls and wake for each; the caller works beside
// them, so a call costs one wake-up and the joins, not a thread start.
class FParallelPool
{
public:
	static FParallelPool& Get()
	{
		static FParallelPool Pool;
		return Pool;
	}

	~FParallelPool() { Resize(0); }

	int32 WorkerCount()
	{
		std::lock_guard Lock(CallMutex);
		return Wanted;
	}

	void Resize(int32 Count)
	{
		std::lock_guard Lock(CallMutex);
		Wanted = std::max(Count, 0);
		StopWorkers();
	}

	// False when the pool is busy with another call or has no workers: the
	// caller then runs everything itself.
	bool TryRun(int32 Num, TFunctionRef<void(int32)> Body)
	{
		std::unique_lock Call(CallMutex, std::try_to_lock);
		if (!Call.owns_lock() || Wanted == 0)
		{
			return false;
		}
		StartWorkers();
		const int32 Participants = static_cast<int32>(Workers.size()) + 1;
		{
			std::lock_guard Lock(JobMutex);
			JobBody = &Body;
			JobNum = Num;
			// Several chunks a participant even out uneven work; not so
			// many that handing them out costs more than the work.
			JobChunk = std::max(1, Num / (Participants * 4));
			Next.store(0, std::memory_order_relaxed);
			++Generation;
		}
		WorkReady.notify_all();
		bCalling = true;
		RunChunks();
		bCalling = false;
		// Every index is handed out now; a worker that woke too late to take
		// one never joined, so only those still running are waited for (a
		// worker the machine did not schedule in time costs nothing).
		std::unique_lock Lock(JobMutex);
		WorkDone.wait(Lock, [this] { return Active == 0; });
		JobBody = nullptr;
		return true;
	}

	// A call from inside a call's body runs on its own thread.
	static bool IsInsideCall() { return bIsWorker || bCalling; }

private:
	void RunChunks()
	{
		const TFunctionRef<void(int32)>& Body = *JobBody;
		for (;;)
		{
			const int32 Begin = Next.fetch_add(JobChunk, std::memory_order_relaxed);
			if (Begin >= JobNum)
			{
				return;
			}
			const int32 End = std::min(JobNum, Begin + JobChunk);
			for (int32 Index = Begin; Index < End; ++Index)
			{
				Body(Index);
			}
		}
	}

	void WorkerLoop()
	{
		bIsWorker = true;
		uint64 Seen = 0;
		for (;;)
		{
			{
				std::unique_lock Lock(JobMutex);
				WorkReady.wait(Lock, [&] { return bStopping || Generation != Seen; });
				if (bStopping)
				{
					return;
				}
				Seen = Generation;
				if (JobBody == nullptr || Next.load(std::memory_order_relaxed) >= JobNum)
				{
					continue;
				}
				++Active;
			}
			RunChunks();
			{
				std::lock_guard Lock(JobMutex);
				--Active;
			}
			WorkDone.notify_one();
		}
	}

	// Called with CallMutex held.
	void StartWorkers()
	{
		while (static_cast<int32>(Workers.size()) < Wanted)
		{
			Workers.emplace_back([this] { WorkerLoop(); });
		}
	}

	// Called with CallMutex held, so no call is running.
	void StopWorkers()
	{
		{
			std::lock_guard Lock(JobMutex);
			bStopping = true;
		}
		WorkReady.notify_all();
		for (std::thread& Worker : Workers)
		{
			Worker.join();
		}
		Workers.clear();
		std::lock_guard Lock(JobMutex);
		bStopping = false;
	}

	std::mutex CallMutex;
	int32 Wanted = DefaultWorkerCount();
	std::vector<std::thread> Workers;

	std::mutex JobMutex;
	std::condition_variable WorkReady;
	std::condition_variable WorkDone;
	uint64 Generation = 0;
	bool bStopping = false;
	int32 Active = 0;
	const TFunctionRef<void(int32)>* JobBody = nullptr;
	int32 JobNum = 0;
	int32 JobChunk = 1;
	std::atomic<int32> Next{0};

	static thread_local bool bIsWorker;
	static thread_local bool bCalling;
};

thread_local bool FParallelPool::bIsWorker = false;
thread_local bool FParallelPool::bCalling = false;
} // namespace

void ParallelFor(int32 Num, TFunctionRef<void(int32)> Body, EParallelForFlags Flags)
{
	if (Num <= 0)
	{
		return;
	}
	const bool bAlone =
	    (static_cast<uint8>(Flags) & static_cast<uint8>(EParallelForFlags::ForceSingleThread)) != 0;
	if (!bAlone && Num > 1 && !FParallelPool::IsInsideCall() && FParallelPool::Get().TryRun(Num, Body))
	{
		return;
	}
	for (int32 Index = 0; Index < Num; ++Index)
	{
		Body(Index);
	}
}

void ParallelFor(int32 Num, TFunctionRef<void(int32)> Body, bool bForceSingleThread)
{
	ParallelFor(Num, Body,
	            bForceSingleThread ? EParallelForFlags::ForceSingleThread : EParallelForFlags::None);
}

namespace Vandrel::Async
{
void SetParallelForWorkers(int32 Count)
{
	FParallelPool::Get().Resize(Count);
}

int32 GetParallelForWorkers()
{
	return FParallelPool::Get().WorkerCount();
}
} // namespace Vandrel::Async
