#pragma once

// The zone's options as a zone host gives them: the region, the player ceiling
// and whether joins without a ticket are let in.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"

namespace VandrelZone
{
// The region when none is given.
inline constexpr const TCHAR* DefaultRegion = TEXT("dezazar");
inline constexpr int32 LowestCeiling = 1;
inline constexpr int32 HighestCeiling = 500;

// The URL option "zone" of Options; else "zone=" on CommandLine (up to its
// first separator); else DefaultRegion.
FString ChooseRegion(const FString& Options, const TCHAR* CommandLine);

// The URL option "maxplayers" read as a number (text that is no number is 0)
// and kept within 1 to 500; Default when the option is absent or empty.
int32 ReadPlayerCeiling(const FString& Options, int32 Default);

// Whether this build lets -allowunticketed take effect: a build setting
// (VANDREL_ZONE_ALLOWS_UNTICKETED), off in a zone built for release.
bool IsUnticketedBuild();
// The rule: only a build that allows it, and never in a process that runs as
// released (-VandrelAsReleased).
bool HonoursUnticketed(bool bBuildAllows, bool bReleasedProcess);
} // namespace VandrelZone
