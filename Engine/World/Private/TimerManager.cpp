/*
 * Runs callbacks after a delay, once or repeatedly, on a clock that advances only in Tick. Timers
 * holds each timer by id, Queue orders the active ones by due time, and FreshIds lists those armed
 * or resumed but not yet queued. Arming leaves a timer fresh; a Tick in a later frame queues it,
 * and FireDue then runs whatever is due. Only an active timer may have a queue entry, so pausing
 * and removal must take that entry out.
 */
#include "TimerManager.h"

#include "Engine/FrameCounter.h"

#include <atomic>

namespace
{
// Process-wide so that handles of different managers never collide.
std::atomic<uint64> NextTimerId{1};
} // namespace

void FTimerManager::SetTimer(FTimerHandle& InOutHandle, std::function<void()> Callback, float Rate,
                             bool bLoop, float FirstDelay)
{
	SetTimerInternal(InOutHandle, std::move(Callback), nullptr, nullptr, Rate, bLoop, FirstDelay);
}

void FTimerManager::SetTimerInternal(FTimerHandle& InOutHandle, std::function<void()> Callback,
                                     std::function<bool()> IsStillBound, const void* Object, float Rate,
                                     bool bLoop, float FirstDelay)
{
	// The old timer goes first even when nothing new is armed, so a rate of zero or less, or an
	// empty callback, works as a clear.
	ClearTimer(InOutHandle);
	if (Rate <= 0.0f || !Callback)
	{
		return;
	}
	FTimer Timer;
	Timer.Callback = std::move(Callback);
	Timer.IsStillBound = std::move(IsStillBound);
	Timer.Object = Object;
	Timer.Rate = Rate;
	Timer.bLoop = bLoop;
	// A negative FirstDelay stands for one full rate: with Rate 2, a delay of -1 is due at
	// InternalTime + 2, while a delay of 0 is due at once.
	Timer.ExpireTime = InternalTime + (FirstDelay >= 0.0f ? FirstDelay : Rate);
	InOutHandle = FTimerHandle(Arm(std::move(Timer)));
}

void FTimerManager::SetTimer(FTimerHandle& InOutHandle, const FTimerDelegate& Delegate, float Rate,
                             bool bLoop, float FirstDelay)
{
	if (!Delegate.IsBound())
	{
		ClearTimer(InOutHandle);
		return;
	}
	SetTimerInternal(
	    InOutHandle, [Delegate] { Delegate.ExecuteIfBound(); }, [Delegate] { return Delegate.IsBound(); },
	    nullptr, Rate, bLoop, FirstDelay);
	// The lookup misses when the rate was zero or less and nothing was armed. The delegate is kept
	// beside the callback so that ClearAllTimersForObject can match it.
	if (const auto It = Timers.find(InOutHandle.Handle); It != Timers.end())
	{
		It->second.Delegate = Delegate;
	}
}

FTimerHandle FTimerManager::SetTimerForNextTick(const FTimerDelegate& Delegate)
{
	if (!Delegate.IsBound())
	{
		return FTimerHandle();
	}
	FTimerHandle Handle = SetTimerForNextTick([Delegate] { Delegate.ExecuteIfBound(); });
	if (const auto It = Timers.find(Handle.Handle); It != Timers.end())
	{
		It->second.IsStillBound = [Delegate] { return Delegate.IsBound(); };
		It->second.Delegate = Delegate;
	}
	return Handle;
}

FTimerHandle FTimerManager::SetTimerForNextTick(std::function<void()> Callback)
{
	if (!Callback)
	{
		return FTimerHandle();
	}
	FTimer Timer;
	Timer.Callback = std::move(Callback);
	// Due at once: the next tick fires it whatever its delta.
	Timer.ExpireTime = InternalTime;
	Timer.Rate = 0.0;
	return FTimerHandle(Arm(std::move(Timer)));
}

uint64 FTimerManager::Arm(FTimer&& Timer)
{
	const uint64 Id = NextTimerId.fetch_add(1);
	// Breaks ties in the queue: timers due at the same time fire in the order they were armed.
	Timer.Order = NextOrder++;
	Timer.ArmedFrame = GFrameCounter;
	Timer.Status = EStatus::Fresh;
	Timers.emplace(Id, std::move(Timer));
	FreshIds.push_back(Id);
	return Id;
}

void FTimerManager::Activate(uint64 Id, FTimer& Timer)
{
	Timer.Status = EStatus::Active;
	Queue.insert({{Timer.ExpireTime, Timer.Order}, Id});
}

void FTimerManager::Remove(uint64 Id)
{
	const auto It = Timers.find(Id);
	if (It == Timers.end())
	{
		return;
	}
	if (It->second.Status == EStatus::Active)
	{
		// The key is rebuilt from the timer, so ExpireTime and Order must not change while the
		// entry is queued. During a looping timer's own callback the entry is already out and this
		// erases nothing.
		Queue.erase({{It->second.ExpireTime, It->second.Order}, Id});
	}
	// A fresh id left in FreshIds is skipped once it no longer names a timer.
	Timers.erase(It);
}

void FTimerManager::ClearTimer(FTimerHandle& InOutHandle)
{
	Remove(InOutHandle.Handle);
	InOutHandle.Invalidate();
}

void FTimerManager::ClearAllTimersForObject(const void* Object)
{
	if (!Object)
	{
		return;
	}
	// Remove erases from Timers, which would invalidate the walk over it, so the ids are collected
	// first.
	std::vector<uint64> Doomed;
	for (const auto& [Id, Timer] : Timers)
	{
		if (Timer.Object == Object || Timer.Delegate.IsBoundToObject(Object))
		{
			Doomed.push_back(Id);
		}
	}
	for (const uint64 Id : Doomed)
	{
		Remove(Id);
	}
}

void FTimerManager::ClearAllTimers()
{
	Timers.clear();
	Queue.clear();
	FreshIds.clear();
}

void FTimerManager::PauseTimer(FTimerHandle Handle)
{
	const auto It = Timers.find(Handle.Handle);
	if (It == Timers.end() || It->second.Status == EStatus::Paused)
	{
		return;
	}
	FTimer& Timer = It->second;
	if (Timer.Status == EStatus::Active)
	{
		Queue.erase({{Timer.ExpireTime, Timer.Order}, Handle.Handle});
	}
	Timer.PausedRemaining = Timer.ExpireTime - InternalTime;
	Timer.Status = EStatus::Paused;
}

void FTimerManager::UnPauseTimer(FTimerHandle Handle)
{
	const auto It = Timers.find(Handle.Handle);
	if (It == Timers.end() || It->second.Status != EStatus::Paused)
	{
		return;
	}
	FTimer& Timer = It->second;
	// The due time shifts by the length of the pause: paused at 10 with expiry 12 leaves 2, and
	// resuming at 30 gives 32.
	Timer.ExpireTime = InternalTime + Timer.PausedRemaining;
	Timer.ArmedFrame = GFrameCounter;
	Timer.Status = EStatus::Fresh;
	// The id can be listed twice if a fresh timer is paused and resumed before a tick. Tick
	// activates it on the first entry and skips the second, whose status is no longer Fresh.
	FreshIds.push_back(Handle.Handle);
}

const FTimerManager::FTimer* FTimerManager::Find(FTimerHandle Handle) const
{
	const auto It = Timers.find(Handle.Handle);
	return It == Timers.end() ? nullptr : &It->second;
}

bool FTimerManager::IsTimerActive(FTimerHandle Handle) const
{
	const FTimer* Timer = Find(Handle);
	return Timer && Timer->Status != EStatus::Paused;
}

bool FTimerManager::IsTimerPaused(FTimerHandle Handle) const
{
	const FTimer* Timer = Find(Handle);
	return Timer && Timer->Status == EStatus::Paused;
}

bool FTimerManager::TimerExists(FTimerHandle Handle) const
{
	return Find(Handle) != nullptr;
}

float FTimerManager::GetTimerRemaining(FTimerHandle Handle) const
{
	const FTimer* Timer = Find(Handle);
	if (!Timer)
	{
		return -1.0f;
	}
	// The clock runs on during a pause, so a paused timer reads its saved remainder. An overdue
	// timer gives 0, which keeps -1 for a handle that names no timer.
	const double Remaining =
	    Timer->Status == EStatus::Paused ? Timer->PausedRemaining : Timer->ExpireTime - InternalTime;
	return static_cast<float>(Remaining > 0.0 ? Remaining : 0.0);
}

float FTimerManager::GetTimerElapsed(FTimerHandle Handle) const
{
	const FTimer* Timer = Find(Handle);
	if (!Timer)
	{
		return -1.0f;
	}
	return static_cast<float>(Timer->Rate) - GetTimerRemaining(Handle);
}

float FTimerManager::GetTimerRate(FTimerHandle Handle) const
{
	const FTimer* Timer = Find(Handle);
	return Timer ? static_cast<float>(Timer->Rate) : -1.0f;
}

void FTimerManager::Tick(float DeltaTime)
{
	// The clock advances once per frame; a second call in the same frame is dropped together with
	// its DeltaTime.
	if (bHasTicked && LastTickedFrame == GFrameCounter)
	{
		return;
	}
	bHasTicked = true;
	LastTickedFrame = GFrameCounter;
	InternalTime += DeltaTime;

	// Timers armed in earlier frames join the queue; this frame's wait.
	std::vector<uint64> StillFresh;
	for (const uint64 Id : FreshIds)
	{
		const auto It = Timers.find(Id);
		if (It == Timers.end() || It->second.Status != EStatus::Fresh)
		{
			continue;
		}
		// Even a timer with no delay therefore cannot fire in the frame that armed or resumed it.
		if (It->second.ArmedFrame == GFrameCounter)
		{
			StillFresh.push_back(Id);
		}
		else
		{
			Activate(Id, It->second);
		}
	}
	FreshIds = std::move(StillFresh);

	FireDue();
}

void FTimerManager::FireDue()
{
	// A looping timer goes back into the queue at its next due time after each
	// call, so a long tick fires every period that passed, interleaved in time
	// order with the other timers.
	while (!Queue.empty() && Queue.begin()->first.first <= InternalTime)
	{
		const uint64 Id = Queue.begin()->second;
		Queue.erase(Queue.begin());
		FTimer& Timer = Timers.at(Id);

		if (Timer.IsStillBound && !Timer.IsStillBound())
		{
			Timers.erase(Id);
			continue;
		}
		// The callback is moved out while it runs, so that clearing or re-arming
		// the timer from inside it never destroys the function being executed.
		std::function<void()> Callback = std::move(Timer.Callback);
		if (!Timer.bLoop)
		{
			// Erased before the call, so inside its own callback a one-shot timer no longer exists
			// and its handle can be armed again.
			Timers.erase(Id);
			Callback();
			continue;
		}
		// A looping timer stays armed (and active) while its callback runs.
		Timer.ExpireTime += Timer.Rate;
		Callback();
		// Looked up afresh because the callback may have cleared the timer, which leaves the
		// earlier reference dangling. If it was paused or resumed instead, it gets its callback
		// back but no queue entry here.
		const auto It = Timers.find(Id);
		if (It == Timers.end())
		{
			continue;
		}
		It->second.Callback = std::move(Callback);
		if (It->second.Status == EStatus::Active)
		{
			Queue.insert({{It->second.ExpireTime, It->second.Order}, Id});
		}
	}
}
