#pragma once

#include "Misc/OutputDevice.h"

#include <cstdio>
#include <mutex>

// Writes each line to a log file as UTF-8 with LF line ends, in the engine's line
// shape with GPrintLogTimes' prefix. The file and its folders are created at the
// first line, replacing an older file of the same name. Each line is flushed to
// the operating system as it is written, so the file is complete after a crash.
// A file that cannot be opened is reported once on standard error; its lines are
// dropped. Destroying the device detaches it from GLog.
class FOutputDeviceFile : public FOutputDevice
{
public:
	// Filename is a full path; see DefaultFilename.
	explicit FOutputDeviceFile(const FString& InFilename);
	~FOutputDeviceFile() override;

	// The project's log file for a program name: "<ProjectLogDir>/<Name>.log".
	static FString DefaultFilename(const FString& Name);

	const FString& GetFilename() const { return Filename; }

	void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category) override;
	void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category,
	               double Time) override;
	void Flush() override;
	void TearDown() override;
	bool CanBeUsedOnAnyThread() const override { return true; }

private:
	bool Open();

	FString Filename;
	std::mutex Mutex;
	std::FILE* File = nullptr;
	bool bOpenFailed = false;
};
