#pragma once

// The floored amount of an ability's damage or healing, one rule for the zone
// that applies it and the interface that previews it.

#include "CoreTypes.h"

namespace VandrelCombatMath
{
// OutAmount = floor(Modifier x floor(Sheet x Scale + Flat)), never below 0.
// Returns false (and 0) when the scale, the sheet or the modifier is not a
// number; a zero amount is not a refusal.
bool FloorScaledAmount(double Flat, double Scale, float Sheet, float Modifier, float& OutAmount);
} // namespace VandrelCombatMath
