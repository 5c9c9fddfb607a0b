/*
 * Runs a runnable on its own std::thread and holds the creator back until Init has returned. The
 * new thread goes through Init, Run and Exit, setting bInitDone to release the creator and
 * bFinished to tell Kill that Stop is no longer needed. Destruction goes through Kill, which
 * requests a stop and then joins.
 */
#include "HAL/RunnableThread.h"

#include "Async/Async.h"
#include "HAL/PlatformProcess.h"
#include "HAL/PlatformTime.h"
#include "HAL/Runnable.h"
#include "StringHelpers.h"

#include <chrono>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

FRunnableThread* FRunnableThread::Create(FRunnable* InRunnable, const TCHAR* InThreadName,
                                         uint32 /*InStackSize*/, EThreadPriority /*InThreadPri*/,
                                         uint64 /*InThreadAffinityMask*/)
{
	if (!InRunnable)
	{
		return nullptr;
	}
	std::unique_ptr<FRunnableThread> Result(new FRunnableThread());
	Result->Runnable = InRunnable;
	Result->ThreadName = FString(InThreadName ? InThreadName : TEXT(""));
	FRunnableThread* Self = Result.get();
	try
	{
		Self->Thread = std::thread(
		    [Self]
		    {
			    std::string Name = Vandrel::Strings::ToUtf8(Self->ThreadName);
			    // Linux allows 15 bytes plus the terminator and rejects longer names outright, so
			    // a 20-byte name keeps its first 15.
			    if (Name.size() > 15)
			    {
				    Name.resize(15);
			    }
			    pthread_setname_np(pthread_self(), Name.c_str());
			    Self->ThreadId.store(static_cast<uint32>(::syscall(SYS_gettid)));
			    const bool bInitialised = Self->Runnable->Init();
			    Self->bInitDone.store(true);
			    Self->bInitDone.notify_one();
			    // A runnable that did not initialise has nothing to run or to clean up.
			    if (bInitialised)
			    {
				    Self->Runnable->Run();
				    Self->Runnable->Exit();
			    }
			    Self->bFinished.store(true);
		    });
	}
	catch (const std::system_error&)
	{
		// Result still owns the object, so its destructor calls Stop on the runnable although Init
		// never ran.
		return nullptr;
	}
	// The creator goes on once Init has returned, so what Init sets up is there
	// for the caller, and GetThreadID is stable.
	Self->bInitDone.wait(false);
	return Result.release();
}

FRunnableThread::~FRunnableThread()
{
	Kill(true);
}

bool FRunnableThread::Kill(bool bShouldWait)
{
	if (Runnable && !bFinished.load())
	{
		Runnable->Stop();
	}
	if (bShouldWait)
	{
		WaitForCompletion();
	}
	return true;
}

void FRunnableThread::WaitForCompletion()
{
	// A thread cannot join itself, so a call from the runnable's own thread returns at once.
	if (Thread.joinable() && Thread.get_id() != std::this_thread::get_id())
	{
		Thread.join();
	}
}

void FPlatformProcess::Sleep(float Seconds)
{
	// Under the test clock the game thread moves time forward by Seconds instead of blocking;
	// other threads really sleep.
	if (FPlatformTime::IsTestClockActive() && IsInGameThread())
	{
		FPlatformTime::AdvanceTestClock(Seconds);
		std::this_thread::yield();
		return;
	}
	if (Seconds > 0.0f)
	{
		std::this_thread::sleep_for(std::chrono::duration<double>(Seconds));
	}
	else
	{
		std::this_thread::yield();
	}
}

uint32 FPlatformProcess::GetCurrentProcessId()
{
	return static_cast<uint32>(::getpid());
}
