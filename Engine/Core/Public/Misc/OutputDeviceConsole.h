#pragma once

#include "Misc/OutputDevice.h"

// Writes each line to standard output as UTF-8, in the engine's line shape (see
// FOutputDeviceHelper::FormatLogLine) with GPrintLogTimes' prefix.
class FOutputDeviceConsole : public FOutputDevice
{
public:
	// Detaches itself from GLog.
	~FOutputDeviceConsole() override;
	void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category) override;
	void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category,
	               double Time) override;
	void Flush() override;
	bool CanBeUsedOnAnyThread() const override { return true; }
};
