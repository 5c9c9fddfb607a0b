/*
 * Writes log lines to a file that is opened by the first line, not by the constructor. Serialize
 * formats before locking, then opens, writes and flushes under Mutex, so lines from several
 * threads do not mix.
 */
#include "Misc/OutputDeviceFile.h"

#include "Misc/OutputDeviceHelper.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Misc/Paths.h"
#include "StringHelpers.h"

#include <filesystem>
#include <system_error>

FOutputDeviceFile::FOutputDeviceFile(const FString& InFilename) : Filename(InFilename) {}

FOutputDeviceFile::~FOutputDeviceFile()
{
	// A device destroyed while still attached must not be called afterwards.
	FOutputDeviceRedirector::Get()->RemoveOutputDevice(this);
	// Must follow the detaching: a line arriving after the close would open the file again, and
	// "wb" would empty it.
	TearDown();
}

FString FOutputDeviceFile::DefaultFilename(const FString& Name)
{
	return FPaths::Combine(FPaths::ProjectLogDir(), Name + TEXT(".log"));
}

// Called with Mutex held. A failure is remembered, so the error is printed once and later lines do
// not retry.
bool FOutputDeviceFile::Open()
{
	if (File)
	{
		return true;
	}
	if (bOpenFailed)
	{
		return false;
	}
	const std::filesystem::path Path(Vandrel::Strings::ToUtf8(Filename));
	std::error_code Error;
	if (Path.has_parent_path())
	{
		// Error is not examined, because a missing directory makes the fopen below fail.
		std::filesystem::create_directories(Path.parent_path(), Error);
	}
	File = std::fopen(Path.c_str(), "wb");
	if (!File)
	{
		bOpenFailed = true;
		// Written to stderr because a logged line could come straight back to this device.
		std::fprintf(stderr, "the log file %s could not be opened for writing; its lines are dropped\n",
		             Path.c_str());
		return false;
	}
	return true;
}

void FOutputDeviceFile::Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category)
{
	Serialize(V, Verbosity, Category, -1.0);
}

void FOutputDeviceFile::Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category,
                                  double Time)
{
	std::string Line = Vandrel::Strings::ToUtf8(
	    FOutputDeviceHelper::FormatLogLine(Verbosity, Category, V, GPrintLogTimes, Time));
	Line += '\n';
	std::lock_guard Lock(Mutex);
	if (Open())
	{
		std::fwrite(Line.data(), 1, Line.size(), File);
		std::fflush(File);
	}
}

void FOutputDeviceFile::Flush()
{
	std::lock_guard Lock(Mutex);
	if (File)
	{
		std::fflush(File);
	}
}

void FOutputDeviceFile::TearDown()
{
	std::lock_guard Lock(Mutex);
	if (File)
	{
		std::fclose(File);
		// Lets the destructor call this again after an explicit TearDown.
		File = nullptr;
	}
}
