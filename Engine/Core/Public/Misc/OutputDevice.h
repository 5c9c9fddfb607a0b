#pragma once

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Logging/LogVerbosity.h"
#include "UObject/NameTypes.h"

// Something that receives log lines: the console, a file, a capture for tests, the
// game's log ring. A device attached to GLog receives every line whole; see
// FOutputDeviceRedirector for the threading rules.
class FOutputDevice
{
public:
	FOutputDevice() = default;
	virtual ~FOutputDevice() = default;
	FOutputDevice(const FOutputDevice&) = default;
	FOutputDevice& operator=(const FOutputDevice&) = default;

	// One line without a line terminator. V is valid only during the call.
	virtual void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category) = 0;
	// Time is seconds since the process started, or -1.0 for "now".
	virtual void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category, double Time)
	{
		Serialize(V, Verbosity, Category);
	}
	virtual void Flush() {}
	// Called when the device is detached for good.
	virtual void TearDown() {}

	// True when the device may be called from a thread other than the game thread.
	// GLog holds lines from other threads for devices that answer false and hands
	// them over on the game thread (at the next game-thread line or flush).
	virtual bool CanBeUsedOnAnyThread() const { return false; }
	// True when the device copes with calls from several threads at once. GLog
	// never calls a device concurrently, so this is informative here.
	virtual bool CanBeUsedOnMultipleThreads() const { return false; }

	// Convenience writers; the category is NAME_None unless given.
	void Log(const TCHAR* Text);
	void Log(const FString& Text) { Log(*Text); }
	void Log(ELogVerbosity::Type Verbosity, const TCHAR* Text);
	void Log(ELogVerbosity::Type Verbosity, const FString& Text) { Log(Verbosity, *Text); }
	void Log(const FName& Category, ELogVerbosity::Type Verbosity, const FString& Text);
	template <typename... ArgTypes> void Logf(const TCHAR* Format, ArgTypes&&... Args)
	{
		Log(FString::Printf(Format, std::forward<ArgTypes>(Args)...));
	}
	template <typename... ArgTypes>
	void Logf(ELogVerbosity::Type Verbosity, const TCHAR* Format, ArgTypes&&... Args)
	{
		Log(Verbosity, FString::Printf(Format, std::forward<ArgTypes>(Args)...));
	}
};
