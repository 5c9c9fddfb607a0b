/*
 * Routes a task to the game thread's queue, a shared worker pool or a thread of its own. Queued
 * game-thread tasks run when RunPending is called, while pool workers sleep until Post wakes them.
 * The pool and the queue each guard their tasks with a mutex and release it before running one, so
 * a task may itself post more.
 */
#include "Async/Async.h"

#include <atomic>
#include <condition_variable>
#include <thread>
#include <vector>

namespace
{
std::thread::id& GameThreadId()
{
	static std::thread::id Id = std::this_thread::get_id();
	return Id;
}
// Captures the id during static initialisation, which runs on the main thread.
const bool bGameThreadCaptured = (GameThreadId(), true);

// A few workers for background tasks. Workers are joined when the process exits;
// tasks not started by then are dropped.
class FWorkerPool
{
public:
	static FWorkerPool& Get()
	{
		static FWorkerPool Pool;
		return Pool;
	}

	void Post(TUniqueFunction<void()> Task)
	{
		{
			std::lock_guard Lock(Mutex);
			if (bStopping)
			{
				return;
			}
			if (Workers.empty())
			{
				// The count stays between 2 and 8: 16 hardware threads give 8, and 0, returned
				// when the number is unknown, gives 2.
				const unsigned Count = std::max(2u, std::min(8u, std::thread::hardware_concurrency()));
				for (unsigned Index = 0; Index < Count; ++Index)
				{
					Workers.emplace_back([this] { Run(); });
				}
			}
			Tasks.push_back(std::move(Task));
		}
		Wake.notify_one();
	}

	~FWorkerPool()
	{
		{
			std::lock_guard Lock(Mutex);
			bStopping = true;
			// Waiting tasks go, but one already running is finished, since join waits for it.
			Tasks.clear();
		}
		Wake.notify_all();
		for (std::thread& Worker : Workers)
		{
			Worker.join();
		}
	}

private:
	void Run()
	{
		for (;;)
		{
			// Declared inside the loop, so a finished task and what it captured are destroyed
			// before the worker sleeps again.
			TUniqueFunction<void()> Task;
			{
				std::unique_lock Lock(Mutex);
				// The condition is tested before sleeping and after each wake, so a notify sent
				// earlier is not missed and a spurious wake runs nothing.
				Wake.wait(Lock, [this] { return bStopping || !Tasks.empty(); });
				if (bStopping)
				{
					return;
				}
				Task = std::move(Tasks.front());
				Tasks.pop_front();
			}
			Task();
		}
	}

	std::mutex Mutex;
	std::condition_variable Wake;
	std::deque<TUniqueFunction<void()>> Tasks;
	std::vector<std::thread> Workers;
	bool bStopping = false;
};
} // namespace

bool IsInGameThread()
{
	return std::this_thread::get_id() == GameThreadId();
}

void SetGameThreadToCurrent()
{
	GameThreadId() = std::this_thread::get_id();
}

FGameThreadTaskQueue& FGameThreadTaskQueue::Get()
{
	// Never deleted, so the queue still exists while statics are being destroyed at exit.
	static FGameThreadTaskQueue* Queue = new FGameThreadTaskQueue();
	return *Queue;
}

void FGameThreadTaskQueue::Post(TUniqueFunction<void()> Task)
{
	if (!Task)
	{
		return;
	}
	std::lock_guard Lock(Mutex);
	Tasks.push_back(std::move(Task));
}

int32 FGameThreadTaskQueue::RunPending()
{
	{
		// The usual frame: nothing posted, and no batch made for it (an empty
		// deque still allocates).
		std::lock_guard Lock(Mutex);
		if (Tasks.empty())
		{
			return 0;
		}
	}
	std::deque<TUniqueFunction<void()>> Batch;
	{
		std::lock_guard Lock(Mutex);
		// Taking the whole batch bounds the call: a task posted by a running task waits for the
		// next RunPending.
		Batch.swap(Tasks);
	}
	int32 Count = 0;
	for (TUniqueFunction<void()>& Task : Batch)
	{
		Task();
		++Count;
	}
	return Count;
}

int32 FGameThreadTaskQueue::NumPending() const
{
	std::lock_guard Lock(Mutex);
	return static_cast<int32>(Tasks.size());
}

namespace
{
// Threads of Async(EAsyncExecution::Thread, ...): joined when the process exits.
class FOwnThreads
{
public:
	static FOwnThreads& Get()
	{
		static FOwnThreads Instance;
		return Instance;
	}
	void Start(TUniqueFunction<void()> Task)
	{
		std::lock_guard Lock(Mutex);
		Threads.emplace_back([Work = std::move(Task)]() mutable { Work(); });
	}
	~FOwnThreads()
	{
		std::vector<std::thread> ToJoin;
		{
			std::lock_guard Lock(Mutex);
			ToJoin.swap(Threads);
		}
		for (std::thread& Thread : ToJoin)
		{
			Thread.join();
		}
	}

private:
	std::mutex Mutex;
	std::vector<std::thread> Threads;
};
} // namespace

void Vandrel::Async::StartDetachedThread(TUniqueFunction<void()> Task)
{
	FOwnThreads::Get().Start(std::move(Task));
}

void AsyncTask(ENamedThreads::Type Thread, TUniqueFunction<void()> Task)
{
	if (!Task)
	{
		return;
	}
	// Every thread value other than GameThread ends up in the pool.
	if (Thread == ENamedThreads::GameThread)
	{
		FGameThreadTaskQueue::Get().Post(std::move(Task));
	}
	else
	{
		FWorkerPool::Get().Post(std::move(Task));
	}
}
