#pragma once

// Quality ranks and prices, as the game prices them: a multiplier becomes
// millionths (floor(m x 1,000,000 + 0.000001), above 0); rank 1 is the base
// price; a higher rank needs its entry of the "crafting_quality" price table;
// the unit price is base x millionths / 1,000,000, floored.

#include "Json.h"

#include <optional>

namespace VandrelBackend
{
class FContent;

namespace Quality
{
std::optional<long long> MultiplierToMillionths(double Multiplier);
// The unit price of an item of BasePrice at Rank; nothing when the rank has no price.
std::optional<long long> ScalePrice(const FContent& Content, long long BasePrice, long long Rank);
// The cost of a craft attempt: share (clamped to 0..1, in millionths rounded
// half up) of the output's vendor price, floored, and at least Minimum.
long long AttemptCost(long long Price, double Share, long long Minimum);
} // namespace Quality
} // namespace VandrelBackend
