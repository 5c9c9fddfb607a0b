#pragma once

#include "Containers/UnrealString.h"
#include "CoreTypes.h"

#include <atomic>
#include <memory>
#include <thread>

class FRunnable;

enum EThreadPriority
{
	TPri_Normal,
	TPri_AboveNormal,
	TPri_BelowNormal,
	TPri_Highest,
	TPri_Lowest,
	TPri_SlightlyBelowNormal,
	TPri_TimeCritical,
};

// A thread that runs a FRunnable. Destroying it stops the runnable and waits for
// the thread, so the runnable must outlive this object.
class FRunnableThread
{
public:
	// Starts the thread and returns once the runnable's Init has returned; null
	// when it could not be started. The priority and the
	// affinity are hints this platform ignores; the name is given to the system
	// (cut to 15 bytes) for debuggers and tools.
	static FRunnableThread* Create(FRunnable* InRunnable, const TCHAR* ThreadName, uint32 InStackSize = 0,
	                               EThreadPriority InThreadPri = TPri_Normal,
	                               uint64 InThreadAffinityMask = 0);
	~FRunnableThread();
	FRunnableThread(const FRunnableThread&) = delete;
	FRunnableThread& operator=(const FRunnableThread&) = delete;

	// Calls Stop on the runnable and, with bShouldWait, waits until the thread ended.
	// Always true.
	bool Kill(bool bShouldWait = true);
	// Waits until Exit has returned.
	void WaitForCompletion();
	const FString& GetThreadName() const { return ThreadName; }
	uint32 GetThreadID() const { return ThreadId.load(); }
	// True once the thread's work is over (after Exit, or after an Init that failed).
	bool IsFinished() const { return bFinished.load(); }

private:
	FRunnableThread() = default;

	FRunnable* Runnable = nullptr;
	FString ThreadName;
	std::atomic<uint32> ThreadId{0};
	std::thread Thread;
	std::atomic<bool> bInitDone{false};
	std::atomic<bool> bFinished{false};
};
