/*
 * Passes each log line to the attached devices in the order they were added. Lines logged by a
 * device during a dispatch wait in Nested; lines from other threads wait in HeldForGameThread for
 * devices bound to the game thread, until that thread logs or flushes. Mutex is held while devices
 * run and may call back, so it must be recursive. Devices are not owned and must detach before
 * they are destroyed.
 */
#include "Misc/OutputDeviceRedirector.h"

#include "Async/Async.h"
#include "HAL/PlatformTime.h"

#include <algorithm>

// Null until this initializer runs; static initializers elsewhere can call Get() instead.
FOutputDeviceRedirector* GLog = FOutputDeviceRedirector::Get();

FOutputDeviceRedirector* FOutputDeviceRedirector::Get()
{
	// Never destroyed, so that lines written while the process exits still go somewhere.
	static FOutputDeviceRedirector* Instance = new FOutputDeviceRedirector();
	return Instance;
}

void FOutputDeviceRedirector::AddOutputDevice(FOutputDevice* Device)
{
	if (!Device)
	{
		return;
	}
	std::lock_guard Lock(Mutex);
	// A device listed twice would receive its lines twice.
	if (std::find(Devices.begin(), Devices.end(), Device) == Devices.end())
	{
		Devices.push_back(Device);
	}
}

void FOutputDeviceRedirector::RemoveOutputDevice(FOutputDevice* Device)
{
	std::lock_guard Lock(Mutex);
	Devices.erase(std::remove(Devices.begin(), Devices.end(), Device), Devices.end());
}

bool FOutputDeviceRedirector::IsRedirectingTo(FOutputDevice* Device) const
{
	std::lock_guard Lock(Mutex);
	return std::find(Devices.begin(), Devices.end(), Device) != Devices.end();
}

void FOutputDeviceRedirector::Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category)
{
	Serialize(V, Verbosity, Category, -1.0);
}

void FOutputDeviceRedirector::Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category,
                                        double Time)
{
	// The text is copied because the line may wait in a queue after V is gone. The time is taken
	// before the lock, so waiting for it does not shift the stamp.
	FLine Line{FString(V ? V : TEXT("")), Verbosity, Category, Time < 0.0 ? FPlatformTime::Seconds() : Time};
	const bool bOnGameThread = IsInGameThread();
	std::lock_guard Lock(Mutex);
	if (bDispatching)
	{
		// A device logged from inside its Serialize, on this thread (the lock is held).
		Nested.push_back(std::move(Line));
		return;
	}
	bDispatching = true;
	if (bOnGameThread)
	{
		// Held lines are older, so devices bound to the game thread get them before the new one.
		DeliverHeldLines();
	}
	Dispatch(Line, bOnGameThread);
	// Runs after the outer line has reached all its devices, which keeps the order the same for
	// them. Lines logged meanwhile join the queue and are handled in this loop.
	while (!Nested.empty())
	{
		FLine Next = std::move(Nested.front());
		Nested.pop_front();
		Dispatch(Next, bOnGameThread);
	}
	bDispatching = false;
}

void FOutputDeviceRedirector::Dispatch(const FLine& Line, bool bOnGameThread)
{
	// A copy, since a device may detach itself or another while being called.
	const std::vector<FOutputDevice*> Snapshot = Devices;
	bool bHeld = false;
	for (FOutputDevice* Device : Snapshot)
	{
		// An earlier device in this pass may have detached this one, which may no longer exist.
		if (std::find(Devices.begin(), Devices.end(), Device) == Devices.end())
		{
			continue;
		}
		if (bOnGameThread || Device->CanBeUsedOnAnyThread())
		{
			Device->Serialize(*Line.Text, Line.Verbosity, Line.Category, Line.Time);
		}
		else
		{
			// Only noted here, so the line is held once however many devices need it.
			bHeld = true;
		}
	}
	if (bHeld)
	{
		HeldForGameThread.push_back(Line);
	}
}

// Called on the game thread with Mutex held and bDispatching set. Devices usable on any thread are
// skipped, having had these lines in Dispatch.
void FOutputDeviceRedirector::DeliverHeldLines()
{
	while (!HeldForGameThread.empty())
	{
		FLine Line = std::move(HeldForGameThread.front());
		HeldForGameThread.pop_front();
		const std::vector<FOutputDevice*> Snapshot = Devices;
		for (FOutputDevice* Device : Snapshot)
		{
			if (!Device->CanBeUsedOnAnyThread() &&
			    std::find(Devices.begin(), Devices.end(), Device) != Devices.end())
			{
				Device->Serialize(*Line.Text, Line.Verbosity, Line.Category, Line.Time);
			}
		}
	}
}

void FOutputDeviceRedirector::FlushThreadedLogs()
{
	if (!IsInGameThread())
	{
		return;
	}
	std::lock_guard Lock(Mutex);
	if (bDispatching)
	{
		// Reached when a device flushes from inside its own Serialize; delivery is already under
		// way on this thread.
		return;
	}
	bDispatching = true;
	DeliverHeldLines();
	bDispatching = false;
}

void FOutputDeviceRedirector::Flush()
{
	FlushThreadedLogs();
	std::lock_guard Lock(Mutex);
	const std::vector<FOutputDevice*> Snapshot = Devices;
	for (FOutputDevice* Device : Snapshot)
	{
		Device->Flush();
	}
}

void FOutputDeviceRedirector::TearDown()
{
	// Has to come before the swap, after which no device is left to take the held lines.
	FlushThreadedLogs();
	std::vector<FOutputDevice*> Detached;
	{
		std::lock_guard Lock(Mutex);
		Detached.swap(Devices);
	}
	// Runs on the detached list without the lock, so a line logged by a device's TearDown does not
	// come back to it.
	for (FOutputDevice* Device : Detached)
	{
		Device->Flush();
		Device->TearDown();
	}
}
