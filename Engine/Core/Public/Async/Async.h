#pragma once

#include "CoreTypes.h"
#include "Templates/Function.h"

#include <deque>
#include <mutex>

// Where a task posted with AsyncTask runs.
namespace ENamedThreads
{
enum Type
{
	// Run by the core ticker's next Tick, on the game thread, in posting order.
	GameThread,
	// Run on a worker thread of the process's small pool.
	AnyThread,
	AnyBackgroundThreadNormalTask,
	AnyBackgroundHiPriTask,
};
} // namespace ENamedThreads

// Posts Task to the given thread. Safe from any thread. A game-thread task posted
// while the game thread runs the queue runs on the following Tick.
void AsyncTask(ENamedThreads::Type Thread, TUniqueFunction<void()> Task);

// The queue behind AsyncTask(ENamedThreads::GameThread, ...).
class FGameThreadTaskQueue
{
public:
	static FGameThreadTaskQueue& Get();

	void Post(TUniqueFunction<void()> Task);
	// Runs the tasks posted before this call, in order; returns how many ran.
	// REQUIRES: called on the game thread.
	int32 RunPending();
	int32 NumPending() const;

private:
	mutable std::mutex Mutex;
	std::deque<TUniqueFunction<void()>> Tasks;
};

// Whether the caller runs on the game thread: the thread that started the process,
// unless the engine loop names another one.
bool IsInGameThread();
// Makes the calling thread the game thread.
void SetGameThreadToCurrent();
