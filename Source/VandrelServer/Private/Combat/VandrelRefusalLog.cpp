// The refusal lines of swings and casts, shared out per player.

#include "VandrelRefusalLog.h"

#include "HAL/PlatformTime.h"
#include "VandrelSaidOnce.h"
#include "VandrelServerLog.h"

void FVandrelRefusalLog::LogRefusal(APlayerController* Controller, const FString& Line)
{
	FVandrelRefusalLogGate& Gate = RefusalLogGates.FindOrAdd(FVandrelPlayerKey(Controller));
	// Read before Admit, which raises the count when it turns a line away.
	const int64 QuietedBefore = Gate.Quieted;
	if (!Gate.Admit(FPlatformTime::Seconds()))
	{
		UE_LOG(LogVandrelServer, Verbose, TEXT("%s"), *Line);
		return;
	}
	if (QuietedBefore > 0)
	{
		// Admit never clears this count, not even when a new window opens, so it is zeroed here
		// once told; otherwise later lines would report the same quieted lines again.
		Gate.Quieted = 0;
		UE_LOG(LogVandrelServer, Log, TEXT("%s (%lld more refusal line(s) of this player went at Verbose)"),
		       *Line, QuietedBefore);
		return;
	}
	UE_LOG(LogVandrelServer, Log, TEXT("%s"), *Line);
}

void FVandrelRefusalLog::LogForeignRequester(const FString& Line)
{
	VandrelZone::SayErrorOnceThenVerbose(bSaidForeignRequester, Line);
}
