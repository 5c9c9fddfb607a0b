/*
 * Clamps a level pair in order, since Max is raised to the already clamped Min.
 */
#include "VandrelLevelBand.h"

#include <algorithm>

namespace VandrelZone
{
FVandrelLevelBand& ClampLevelBand(FVandrelLevelBand& Band, int32 Min, int32 Max)
{
	Band.Min = std::max(Min, 1);
	Band.Max = std::max(Max, Band.Min);
	return Band;
}
} // namespace VandrelZone
