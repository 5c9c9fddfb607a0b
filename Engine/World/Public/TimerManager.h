#pragma once

#include "CoreTypes.h"
#include "Delegates/Delegate.h"
#include "Engine/TimerHandle.h"
#include "UObject/Object.h"

#include <functional>
#include <set>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

// What a timer calls. A delegate bound to an object that is gone stops its
// timer instead of calling it.
DECLARE_DELEGATE(FTimerDelegate);

// The world's timers. Every world owns one (UWorld::GetTimerManager); it runs on
// the world's game time, so its timers stop while the world is paused, slow with
// time dilation, and are all cleared when the world is torn down.
//
// Firing rules, which game code relies on:
//  - A timer fires on the first tick at which its time has come, never in the
//    engine frame in which it was armed (so a 1 ms timer armed by a network call
//    fires on the next frame, not in the one that received the call).
//  - Timers due in the same tick fire in order of their due time; ties fire in
//    the order they were armed.
//  - A looping timer whose period passed several times in one long tick fires
//    once for each period (catch-up), then continues on its own grid.
//  - Callbacks may arm, clear or re-arm any timer, including the one running:
//    clearing a looping timer from its own callback stops it, and re-arming its
//    handle replaces it with the new timer.
//  - The manager ticks at most once per engine frame (GFrameCounter).
//
// Thread: game thread only.
class FTimerManager
{
public:
	FTimerManager() = default;
	FTimerManager(const FTimerManager&) = delete;
	FTimerManager& operator=(const FTimerManager&) = delete;

	// Arms a timer that calls Callback after FirstDelay seconds (Rate when FirstDelay
	// is negative), then every Rate seconds when bLoop. A timer already named by
	// InOutHandle is replaced. A Rate of zero or less clears the handle's timer.
	void SetTimer(FTimerHandle& InOutHandle, std::function<void()> Callback, float Rate, bool bLoop,
	              float FirstDelay = -1.0f);

	void SetTimer(FTimerHandle& InOutHandle, const FTimerDelegate& Delegate, float Rate, bool bLoop,
	              float FirstDelay = -1.0f);

	// The member-function form. A UObject is held weakly (its timer stops when it
	// goes); any other object must outlive the timer or clear it.
	template <typename UserClass>
	void SetTimer(FTimerHandle& InOutHandle, UserClass* Object, void (UserClass::*Method)(), float Rate,
	              bool bLoop = false, float FirstDelay = -1.0f)
	{
		SetTimer(InOutHandle, MakeMethodDelegate(Object, Method), Rate, bLoop, FirstDelay);
	}

	// Arms a timer whose callback runs only while IsStillBound answers true; the
	// first time it answers false the timer is cleared without a call. This is how
	// callbacks bound to objects that may die are kept safe. Object (may be null)
	// is what ClearAllTimersForObject knows the timer by.
	void SetTimerGuarded(FTimerHandle& InOutHandle, std::function<void()> Callback,
	                     std::function<bool()> IsStillBound, const void* Object, float Rate, bool bLoop,
	                     float FirstDelay = -1.0f)
	{
		SetTimerInternal(InOutHandle, std::move(Callback), std::move(IsStillBound), Object, Rate, bLoop,
		                 FirstDelay);
	}

	// Calls Callback once on the next tick of the manager, whatever its delta.
	FTimerHandle SetTimerForNextTick(std::function<void()> Callback);
	FTimerHandle SetTimerForNextTick(const FTimerDelegate& Delegate);
	template <typename UserClass>
	FTimerHandle SetTimerForNextTick(UserClass* Object, void (UserClass::*Method)())
	{
		return SetTimerForNextTick(MakeMethodDelegate(Object, Method));
	}

	// Clears the handle's timer (if any) and invalidates the handle. Safe from
	// inside any callback, the timer's own included.
	void ClearTimer(FTimerHandle& InOutHandle);
	// Clears every timer bound to Object (delegates, the member-function and guarded forms).
	void ClearAllTimersForObject(const void* Object);
	// Clears every timer; the world does this as it is torn down.
	void ClearAllTimers();

	// A paused timer keeps its remaining time until it is unpaused.
	void PauseTimer(FTimerHandle Handle);
	void UnPauseTimer(FTimerHandle Handle);

	// True while the handle names a timer that has not fired for the last time and is not paused.
	bool IsTimerActive(FTimerHandle Handle) const;
	bool IsTimerPaused(FTimerHandle Handle) const;
	// True when the handle names a timer, active or paused.
	bool TimerExists(FTimerHandle Handle) const;
	// Seconds until the timer next fires; -1 when the handle names no timer.
	float GetTimerRemaining(FTimerHandle Handle) const;
	// Seconds since the timer was armed or last fired; -1 when the handle names no timer.
	float GetTimerElapsed(FTimerHandle Handle) const;
	// The timer's period; -1 when the handle names no timer.
	float GetTimerRate(FTimerHandle Handle) const;

	// Advances the manager's clock by DeltaTime and fires the timers that came due.
	// The world calls this from its tick with its dilated delta.
	void Tick(float DeltaTime);

	// The manager's own clock: the sum of the deltas it ticked with.
	double GetTime() const { return InternalTime; }
	int32 Num() const { return static_cast<int32>(Timers.size()); }

private:
	enum class EStatus
	{
		// Armed in the current engine frame; eligible from the next one.
		Fresh,
		Active,
		Paused,
	};

	template <typename UserClass>
	static FTimerDelegate MakeMethodDelegate(UserClass* Object, void (UserClass::*Method)())
	{
		if constexpr (std::is_base_of_v<UObject, UserClass>)
		{
			return FTimerDelegate::CreateUObject(Object, Method);
		}
		else
		{
			return FTimerDelegate::CreateRaw(Object, Method);
		}
	}

	struct FTimer
	{
		std::function<void()> Callback;
		FTimerDelegate Delegate;
		std::function<bool()> IsStillBound;
		const void* Object = nullptr;
		double Rate = 0.0;
		double ExpireTime = 0.0;
		double PausedRemaining = 0.0;
		uint64 Order = 0;
		uint64 ArmedFrame = 0;
		EStatus Status = EStatus::Fresh;
		bool bLoop = false;
	};

	// Active timers by due time, then arming order.
	using FQueueKey = std::pair<std::pair<double, uint64>, uint64>;

	void SetTimerInternal(FTimerHandle& InOutHandle, std::function<void()> Callback,
	                      std::function<bool()> IsStillBound, const void* Object, float Rate, bool bLoop,
	                      float FirstDelay);
	uint64 Arm(FTimer&& Timer);
	void Activate(uint64 Id, FTimer& Timer);
	void Remove(uint64 Id);
	const FTimer* Find(FTimerHandle Handle) const;
	void FireDue();

	std::unordered_map<uint64, FTimer> Timers;
	std::set<FQueueKey> Queue;
	std::vector<uint64> FreshIds;
	double InternalTime = 0.0;
	uint64 NextOrder = 1;
	uint64 LastTickedFrame = 0;
	bool bHasTicked = false;
};
