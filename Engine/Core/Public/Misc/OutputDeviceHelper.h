#pragma once

#include "Containers/UnrealString.h"
#include "Logging/LogVerbosity.h"
#include "UObject/NameTypes.h"

// Which time stamp starts a formatted log line.
namespace ELogTimes
{
enum Type
{
	None,
	// "[yyyy.mm.dd-hh.mm.ss:mmm]" of the UTC clock.
	UTC,
	// "[sssss.ss]": seconds of the platform clock, seven wide with two decimals.
	SinceGStartTime,
	// As UTC, from the local clock.
	Local,
};
} // namespace ELogTimes

// The time prefix the console and file devices write; None by default.
extern ELogTimes::Type GPrintLogTimes;

struct FOutputDeviceHelper
{
	// The engine's line shape: the time prefix, then "Category: ", then the
	// verbosity word and ": " unless the verbosity is Log, then the message:
	//   "LogVandrel: Warning: the text"    "LogVandrel: the text"
	// A None category writes no category part. Time is seconds of the platform
	// clock (the Time given to Serialize).
	static FString FormatLogLine(ELogVerbosity::Type Verbosity, const FName& Category, const TCHAR* Message,
	                             ELogTimes::Type LogTime = ELogTimes::None, double Time = -1.0);
};
