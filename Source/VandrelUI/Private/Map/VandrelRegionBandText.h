#pragma once

// A region's level band in words, the one rule the zone title and the world
// map share. Pure.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"

namespace VandrelWorldMap
{
// Empty when either end is below 1 or the band is upside down (an older
// service sends none); "Level %d" for one level, else "Levels %d-%d".
FString RegionBandText(int32 LevelMin, int32 LevelMax);
} // namespace VandrelWorldMap
