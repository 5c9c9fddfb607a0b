/*
 * Logs the first line of each cause at the level asked for and later lines of that cause at
 * Verbose, so a repeating fault does not flood the log.
 */
#include "VandrelRepeatedLines.h"

#include "VandrelNetLog.h"

void FVandrelRepeatedLines::Write(const FString& Cause, ELogVerbosity::Type Level, const FString& Line)
{
	bool bSeen = false;
	Seen.Add(Cause, &bSeen);
	if (bSeen)
	{
		UE_LOG(LogVandrelNet, Verbose, TEXT("%s"), *Line);
		return;
	}
	switch (Level)
	{
	case ELogVerbosity::Error:
		UE_LOG(LogVandrelNet, Error, TEXT("%s"), *Line);
		return;
	case ELogVerbosity::Warning:
		UE_LOG(LogVandrelNet, Warning, TEXT("%s"), *Line);
		return;
	// Any level but Error and Warning ends here and is written as Log.
	default:
		UE_LOG(LogVandrelNet, Log, TEXT("%s"), *Line);
		return;
	}
}
