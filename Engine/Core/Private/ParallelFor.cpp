#include "Async/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <chrono>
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

// A frame's parallel parts come a few to a few hundred microseconds apart: a
// worker that has just finished one keeps looking for the next this long
// before it sleeps, so the next part of the same frame starts without waking
// anyone. Between frames the workers sleep.
constexpr std::chrono::microseconds SpinAfterCall{150};

void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
	__builtin_ia32_pause();
#elif defined(__aarch64__)
	asm volatile("yield");
#else
	std::this_thread::yield();
#endif
}

// Workers sleep between frames and look out for the next call between a
// frame's calls; the caller works beside them. A call is handed out and
// joined through atomics alone: the caller makes a system call only to wake
// workers that went to sleep, and waits only for workers that joined it.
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
		// No worker is inside the crew between calls, so these are read only
		// by workers that join below, after the crew opens.
		JobBody = &Body;
		JobNum = Num;
		JobParticipants = static_cast<int32>(Workers.size()) + 1;
		Next.store(0, std::memory_order_relaxed);
		Crew.store(CrewOpen, std::memory_order_release);
		Calls.fetch_add(1, std::memory_order_seq_cst);
		// The library makes the system call only when some worker sleeps.
		Calls.notify_all();
		bCalling = true;
		RunChunks();
		bCalling = false;
		// Every index is handed out now. A worker that comes later finds the
		// crew closed and never joins, so only those still running are waited
		// for (a worker the machine did not schedule in time costs nothing).
		uint32 Left = Crew.fetch_and(~CrewOpen, std::memory_order_acq_rel) & ~CrewOpen;
		while (Left != 0)
		{
			// They hold the last, smallest chunks: look before sleeping.
			for (int32 Look = 0; Look < 256 && Left != 0; ++Look)
			{
				CpuRelax();
				Left = Crew.load(std::memory_order_acquire);
			}
			if (Left != 0)
			{
				Crew.wait(Left, std::memory_order_acquire);
				Left = Crew.load(std::memory_order_acquire);
			}
		}
		JobBody = nullptr;
		return true;
	}

	// A call from inside a call's body runs on its own thread.
	static bool IsInsideCall() { return bIsWorker || bCalling; }

private:
	// The crew word: the open bit, and two for each worker inside the call.
	static constexpr uint32 CrewOpen = 1;
	static constexpr uint32 CrewMember = 2;

	void RunChunks()
	{
		const TFunctionRef<void(int32)>& Body = *JobBody;
		// Each take is a share of what is left, so the chunks shrink towards
		// the end: a participant the machine takes off its core while it
		// holds the last chunk holds little, and the join waits little.
		int32 Begin = Next.load(std::memory_order_relaxed);
		for (;;)
		{
			int32 Take = 0;
			do
			{
				if (Begin >= JobNum)
				{
					return;
				}
				Take = std::max(1, (JobNum - Begin) / (JobParticipants * 2));
			} while (!Next.compare_exchange_weak(Begin, Begin + Take, std::memory_order_relaxed));
			const int32 End = Begin + Take;
			for (int32 Index = Begin; Index < End; ++Index)
			{
				Body(Index);
			}
			Begin = Next.load(std::memory_order_relaxed);
		}
	}

	// Joins the open call, if any: false when the crew is closed.
	bool TryJoin()
	{
		uint32 Seen = Crew.load(std::memory_order_relaxed);
		do
		{
			if ((Seen & CrewOpen) == 0)
			{
				return false;
			}
		} while (!Crew.compare_exchange_weak(Seen, Seen + CrewMember, std::memory_order_acquire,
		                                     std::memory_order_relaxed));
		return true;
	}

	void Leave()
	{
		if (Crew.fetch_sub(CrewMember, std::memory_order_release) == CrewMember)
		{
			// The last one out of a closed call: its caller may sleep.
			Crew.notify_one();
		}
	}

	// Returns the call count once it differs from Seen, looking for a while
	// before sleeping on it.
	uint32 AwaitCall(uint32 Seen)
	{
		const auto Until = std::chrono::steady_clock::now() + SpinAfterCall;
		for (int32 Look = 1;; ++Look)
		{
			const uint32 Now = Calls.load(std::memory_order_acquire);
			if (Now != Seen)
			{
				return Now;
			}
			if (Look % 64 == 0)
			{
				if (std::chrono::steady_clock::now() >= Until)
				{
					break;
				}
				// On a machine with more threads than cores, one waiting for
				// this core gets it rather than the look.
				std::this_thread::yield();
			}
			CpuRelax();
		}
		Calls.wait(Seen, std::memory_order_acquire);
		return Calls.load(std::memory_order_acquire);
	}

	// Seen is the call count when the worker was made: a call that starts
	// before the thread runs is still new to it.
	void WorkerLoop(uint32 Seen)
	{
		bIsWorker = true;
		for (;;)
		{
			Seen = AwaitCall(Seen);
			if (bStopping.load(std::memory_order_acquire))
			{
				return;
			}
			if (TryJoin())
			{
				RunChunks();
				Leave();
			}
		}
	}

	// Called with CallMutex held.
	void StartWorkers()
	{
		while (static_cast<int32>(Workers.size()) < Wanted)
		{
			Workers.emplace_back([this, Seen = Calls.load(std::memory_order_relaxed)] { WorkerLoop(Seen); });
		}
	}

	// Called with CallMutex held, so no call is running.
	void StopWorkers()
	{
		bStopping.store(true, std::memory_order_release);
		Calls.fetch_add(1, std::memory_order_seq_cst);
		Calls.notify_all();
		for (std::thread& Worker : Workers)
		{
			Worker.join();
		}
		Workers.clear();
		bStopping.store(false, std::memory_order_relaxed);
	}

	std::mutex CallMutex;
	int32 Wanted = DefaultWorkerCount();
	std::vector<std::thread> Workers;

	// Written by the caller while the crew is closed and empty.
	const TFunctionRef<void(int32)>* JobBody = nullptr;
	int32 JobNum = 0;
	int32 JobParticipants = 1;

	// Each on a line of its own: every participant writes them.
	alignas(64) std::atomic<uint32> Calls{0};
	alignas(64) std::atomic<uint32> Crew{0};
	alignas(64) std::atomic<int32> Next{0};
	alignas(64) std::atomic<bool> bStopping{false};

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
