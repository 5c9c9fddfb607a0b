#pragma once

#include "Misc/OutputDevice.h"

#include <deque>
#include <mutex>
#include <vector>

// The engine log: every UE_LOG line goes through it to the attached devices.
//
// Lines may come from any thread, several at a time. The redirector hands each
// line to each device whole and never calls devices concurrently, so every
// device sees the lines in one order. A device that cannot be used off the game
// thread (CanBeUsedOnAnyThread() false) receives the lines of other threads
// later, on the game thread, before the next game-thread line or at
// FlushThreadedLogs/Flush, still in order. A device that logs from its own
// Serialize does not recurse: that line follows the current one.
//
// Devices can be attached and detached at any time from any thread; once
// RemoveOutputDevice returns, the device is not called again. The redirector
// does not own its devices.
class FOutputDeviceRedirector : public FOutputDevice
{
public:
	// Exists for the whole process, from before static initialisation ends until exit.
	static FOutputDeviceRedirector* Get();

	// Does nothing for null or an already attached device.
	void AddOutputDevice(FOutputDevice* Device);
	void RemoveOutputDevice(FOutputDevice* Device);
	bool IsRedirectingTo(FOutputDevice* Device) const;

	void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category) override;
	void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category,
	               double Time) override;

	// Hands held lines to game-thread devices (on the game thread), then flushes
	// every device.
	void Flush() override;
	// Hands held lines to game-thread devices. Does nothing off the game thread.
	void FlushThreadedLogs();
	// Detaches every device, calling TearDown on each.
	void TearDown() override;

	bool CanBeUsedOnAnyThread() const override { return true; }
	bool CanBeUsedOnMultipleThreads() const override { return true; }

private:
	struct FLine
	{
		FString Text;
		ELogVerbosity::Type Verbosity;
		FName Category;
		double Time;
	};

	void Dispatch(const FLine& Line, bool bOnGameThread);
	void DeliverHeldLines();

	mutable std::recursive_mutex Mutex;
	std::vector<FOutputDevice*> Devices;
	std::deque<FLine> HeldForGameThread;
	std::deque<FLine> Nested;
	bool bDispatching = false;
};

// The engine log, never null once static initialisation has finished.
extern FOutputDeviceRedirector* GLog;
