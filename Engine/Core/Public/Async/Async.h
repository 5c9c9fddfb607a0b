#pragma once

#include "Async/Future.h"
#include "CoreTypes.h"
#include "Templates/Function.h"

#include <deque>
#include <memory>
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

namespace Vandrel::Async
{
// Runs Task on a new thread that the process joins at exit.
void StartDetachedThread(TUniqueFunction<void()> Task);
} // namespace Vandrel::Async

// Where a task started with Async runs.
enum class EAsyncExecution
{
	// A worker of the process's small pool.
	ThreadPool,
	// The same pool; the engine's task graph is not modelled.
	TaskGraph,
	// A thread of its own, ended when the task returns.
	Thread,
};

// Runs Function elsewhere and returns its result as a future. Completion, when
// given, runs on the same thread right after Function. To deliver the result on
// the game thread, post from the task with AsyncTask(ENamedThreads::GameThread, ...).
template <typename FunctionType>
auto Async(EAsyncExecution Execution, FunctionType&& Function, TUniqueFunction<void()> Completion = nullptr)
    -> TFuture<std::invoke_result_t<std::decay_t<FunctionType>&>>
{
	using ResultType = std::invoke_result_t<std::decay_t<FunctionType>&>;
	auto Task = std::make_shared<std::packaged_task<ResultType()>>(std::forward<FunctionType>(Function));
	TFuture<ResultType> Future(Task->get_future().share());
	auto Run = [Task, Done = std::make_shared<TUniqueFunction<void()>>(std::move(Completion))]
	{
		(*Task)();
		if (*Done)
		{
			(*Done)();
		}
	};
	if (Execution == EAsyncExecution::Thread)
	{
		Vandrel::Async::StartDetachedThread(std::move(Run));
	}
	else
	{
		AsyncTask(ENamedThreads::AnyBackgroundThreadNormalTask, std::move(Run));
	}
	return Future;
}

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
