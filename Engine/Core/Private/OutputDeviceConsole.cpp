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
	std::fwrite(Line.data(), 1, Line.size(), stdout);
}

void FOutputDeviceConsole::Flush()
{
	std::fflush(stdout);
}
