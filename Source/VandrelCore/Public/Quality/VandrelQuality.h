#pragma once

// The quality rules zone and interface share.

#include "CoreTypes.h"

namespace VandrelQuality
{
// A price multiplier in whole millionths: floor(Multiplier x 1000000 +
// 0.000001), so 2.01 is 2010000 (not the 2009999 the product floors to) and the
// fraction below a millionth is cut off. False, with OutMillionths untouched,
// for a multiplier that is not finite, not above 0 or too large for int64;
// false with OutMillionths written for one that comes out at 0 (0.0000004).
bool MultiplierToMillionths(double Multiplier, int64& OutMillionths);
} // namespace VandrelQuality
