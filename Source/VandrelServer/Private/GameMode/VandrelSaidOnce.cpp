// The zone's said-once lines: the first at its level, the rest at Verbose.

#include "VandrelSaidOnce.h"

#include "VandrelServerLog.h"

namespace VandrelZone
{
void SayWarningOnceThenVerbose(bool& bSaid, const FString& Line)
{
	if (SayOnce(bSaid))
	{
		UE_LOG(LogVandrelServer, Warning, TEXT("%s. Said once at Warning; the next are at Verbose."), *Line);
		return;
	}
	UE_LOG(LogVandrelServer, Verbose, TEXT("%s"), *Line);
}

void SayErrorOnceThenVerbose(bool& bSaid, const FString& Line)
{
	if (SayOnce(bSaid))
	{
		UE_LOG(LogVandrelServer, Error, TEXT("%s (said once at Error; later ones at Verbose)"), *Line);
		return;
	}
	UE_LOG(LogVandrelServer, Verbose, TEXT("%s"), *Line);
}
} // namespace VandrelZone
