/*
 * Turns the zone's URL options and command line into a region and a player ceiling, with defaults
 * for absent values, and decides whether unticketed joins are honoured.
 */
#include "VandrelZoneOptions.h"

#include "Misc/CString.h"
#include "Misc/Parse.h"
#include "Misc/URLOptions.h"

#include <algorithm>

namespace VandrelZone
{
FString ChooseRegion(const FString& Options, const TCHAR* CommandLine)
{
	FString Region = FURLOptions::ParseOption(Options, TEXT("zone"));
	if (Region.IsEmpty() && CommandLine != nullptr)
	{
		FParse::Value(CommandLine, TEXT("zone="), Region);
	}
	return Region.IsEmpty() ? FString(DefaultRegion) : Region;
}

int32 ReadPlayerCeiling(const FString& Options, int32 Default)
{
	const FString Text = FURLOptions::ParseOption(Options, TEXT("maxplayers"));
	if (Text.IsEmpty())
	{
		// Default is returned as given, without the clamp below.
		return Default;
	}
	const int32 Asked = FCString::Atoi(*Text);
	// "900" becomes 500; "abc" reads as 0 and becomes 1.
	return std::clamp(Asked, LowestCeiling, HighestCeiling);
}

bool HonoursUnticketed(bool bBuildAllows, bool bReleasedProcess)
{
	return bBuildAllows && !bReleasedProcess;
}
} // namespace VandrelZone
