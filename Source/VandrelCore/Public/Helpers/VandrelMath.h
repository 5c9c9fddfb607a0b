#pragma once

// Small numeric rules shared by the zone and the interface.

#include "CoreTypes.h"

namespace VandrelMath
{
// A minus B folded into (-180, 180] degrees: a half turn reads +180, never -180.
float DeltaAngleDegrees(float A, float B);

// Above zero: the rule of a loot roll id.
constexpr bool IsPositive64(int64 Value)
{
	return Value > 0;
}
} // namespace VandrelMath
