/*
 * Builds one log line from an optional time, the category, the level and the message, in that
 * order.
 */
#include "Misc/OutputDeviceHelper.h"

#include "HAL/PlatformTime.h"
#include "Misc/DateTime.h"
#include "StringHelpers.h"

#include <cstdio>

// Read for each line by the console and file devices, so a change shows from the next line.
ELogTimes::Type GPrintLogTimes = ELogTimes::None;

FString FOutputDeviceHelper::FormatLogLine(ELogVerbosity::Type Verbosity, const FName& Category,
                                           const TCHAR* Message, ELogTimes::Type LogTime, double Time)
{
	std::u16string Line;
	char Buffer[64];
	switch (LogTime)
	{
	case ELogTimes::UTC:
	case ELogTimes::Local:
	{
		const FDateTime Stamp = LogTime == ELogTimes::UTC ? FDateTime::UtcNow() : FDateTime::Now();
		Line += Vandrel::Strings::View(Stamp.ToString(TEXT("[%Y.%m.%d-%H.%M.%S:%s]")));
		break;
	}
	case ELogTimes::SinceGStartTime:
		// Pads to seven characters: 3.5 becomes [0003.50]. A negative Time means none was given,
		// so the clock is read here.
		std::snprintf(Buffer, sizeof(Buffer), "[%07.2f]", Time >= 0.0 ? Time : FPlatformTime::Seconds());
		for (const char* C = Buffer; *C; ++C)
		{
			Line += static_cast<char16_t>(*C);
		}
		break;
	default:
		break;
	}
	if (!Category.IsNone())
	{
		Line += Vandrel::Strings::View(Category.ToString());
		Line += u": ";
	}
	const ELogVerbosity::Type Level =
	    static_cast<ELogVerbosity::Type>(Verbosity & ELogVerbosity::VerbosityMask);
	// Plain Log lines carry no level, so they read "Category: text", while other levels add their
	// name before the message.
	if (Level != ELogVerbosity::Log && Level != ELogVerbosity::NoLogging)
	{
		Line += ToString(Level);
		Line += u": ";
	}
	Line += Vandrel::Strings::View(Message);
	return Vandrel::Strings::FromView(Line);
}
