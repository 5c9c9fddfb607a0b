/*
 * Prices quality ranks in whole millionths: ScalePrice looks up a rank's multiplier, has
 * MultiplierToMillionths convert it, and passes on an empty result when that conversion fails.
 */
#include "Quality.h"

#include "Content.h"

#include <cmath>
#include <limits>

namespace VandrelBackend
{
namespace Quality
{
std::optional<long long> MultiplierToMillionths(double Multiplier)
{
	if (!std::isfinite(Multiplier) || Multiplier <= 0.0)
	{
		return std::nullopt;
	}
	// The added 0.000001 lifts a product that rounding left just under a whole number, so the
	// floor doesn't lose a millionth.
	const double Scaled = std::floor(Multiplier * 1000000.0 + 0.000001);
	if (Scaled <= 0.0 || Scaled >= static_cast<double>(std::numeric_limits<long long>::max()))
	{
		return std::nullopt;
	}
	return static_cast<long long>(Scaled);
}

std::optional<long long> ScalePrice(const FContent& Content, long long BasePrice, long long Rank)
{
	long long Millionths = 1000000;
	if (Rank < 1)
	{
		return std::nullopt;
	}
	if (Rank > 1)
	{
		const FJson* Row = Content.GetCraftingQuality();
		const std::string Key = std::to_string(Rank);
		if (Row == nullptr || !Row->contains("price") || !(*Row)["price"].contains(Key) ||
		    !(*Row)["price"][Key].is_number())
		{
			return std::nullopt;
		}
		const std::optional<long long> Read = MultiplierToMillionths((*Row)["price"][Key].get<double>());
		if (!Read)
		{
			return std::nullopt;
		}
		Millionths = *Read;
	}
	if (BasePrice < 0)
	{
		return std::nullopt;
	}
	// Tested by division before the product is formed, since signed overflow is undefined. A base
	// of 250 at 1500000 millionths gives 375.
	if (BasePrice != 0 && Millionths > std::numeric_limits<long long>::max() / BasePrice)
	{
		return std::nullopt;
	}
	return BasePrice * Millionths / 1000000;
}

long long AttemptCost(long long Price, double Share, long long Minimum)
{
	// A share that is not finite counts as 0, so the result is the larger of 0 and Minimum.
	const double Clamped = std::isfinite(Share) ? std::min(1.0, std::max(0.0, Share)) : 0.0;
	const long long Millionths = static_cast<long long>(std::floor(Clamped * 1000000.0 + 0.5));
	const long long Cost = Millionths * std::max(0LL, Price) / 1000000;
	return std::max(Cost, Minimum);
}
} // namespace Quality
} // namespace VandrelBackend
