#include "Misc/OutputDeviceConsole.h"

#include "Misc/OutputDeviceHelper.h"
#include "Misc/OutputDeviceRedirector.h"
#include "StringHelpers.h"

#include <cstdio>

FOutputDeviceConsole::~FOutputDeviceConsole()
{
	FOutputDeviceRedirector::Get()->RemoveOutputDevice(this);
}

void FOutputDeviceConsole::Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category)
{
	Serialize(V, Verbosity, Category, -1.0);
}

void FOutputDeviceConsole::Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category,
                                     double Time)
{
	std::string Line = Vandrel::Strings::ToUtf8(
	    FOutputDeviceHelper::FormatLogLine(Verbosity, Category, V, GPrintLogTimes, Time));
	Line += '\n';
	// Standard output to a file or a pipe (a supervisor's journal, a container's
	// log) is block-buffered: without the flush a line would wait for the buffer
	// to fill or the process to end, when whoever follows the log needs it now.
	std::fwrite(Line.data(), 1, Line.size(), stdout);
	std::fflush(stdout);
}

void FOutputDeviceConsole::Flush()
{
	std::fflush(stdout);
}
