#pragma once

// The levels a creature kind stands at, from its row's lowest and highest.

#include "CoreTypes.h"

struct FVandrelLevelBand
{
	int32 Min = 1;
	int32 Max = 1;
};

namespace VandrelZone
{
// Band.Min is Min raised to 1, Band.Max is Max raised to Band.Min: a row 2-6 is
// 2 to 6, an empty row 0-0 is 1 to 1 and an inverted row 6-2 is 6 to 6.
// Returns the band it filled.
FVandrelLevelBand& ClampLevelBand(FVandrelLevelBand& Band, int32 Min, int32 Max);
} // namespace VandrelZone
