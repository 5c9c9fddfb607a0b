/*
 * Does the arithmetic for health and other pools without keeping state. Negated comparisons send
 * NaN down the refusing branch.
 */
#include "VandrelVitals.h"

#include <algorithm>
#include <cmath>

namespace VandrelVitals
{
// Keeps the filled share when the maximum changes: 50 of 100 becomes 100 of 200. A pool that had
// no maximum starts full, while an emptied one stays empty.
float RescalePool(float Current, float OldMaximum, bool bHasStat, float NewMaximum)
{
	if (!bHasStat || !(NewMaximum > 0.f))
	{
		return 0.f;
	}
	if (!(OldMaximum > 0.f))
	{
		return NewMaximum;
	}
	// An unchanged maximum returns the value untouched, so repeated calls add no rounding drift.
	if (NewMaximum == OldMaximum && !(Current > NewMaximum))
	{
		return Current;
	}
	if (!(Current > 0.f))
	{
		return 0.f;
	}
	const double Share = static_cast<double>(Current) / static_cast<double>(OldMaximum);
	if (Share >= 1.0)
	{
		return NewMaximum;
	}
	return static_cast<float>(Share * static_cast<double>(NewMaximum));
}

FDamageStep ApplyDamage(float& Health, float Damage)
{
	FDamageStep Step;
	if (Damage > 0.f && Health > 0.f)
	{
		Step.Applied = std::min(Health, Damage);
		Health -= Step.Applied;
		Step.bFatal = Health <= 0.f;
		if (Step.bFatal)
		{
			Health = 0.f;
		}
	}
	return Step;
}

float ScaleDamageTaken(float Damage, float Product)
{
	// A factor of exactly 1 skips the rounding, so unmodified damage keeps its fraction.
	if (Product == 1.0f)
	{
		return Damage;
	}
	return static_cast<float>(std::floor(static_cast<double>(Product) * static_cast<double>(Damage)));
}

// Refuses an empty pool, so healing cannot revive.
float ApplyHeal(float& Health, float MaxHealth, float Amount)
{
	if (!(MaxHealth > 0.f) || !(Amount > 0.f) || !(Health > 0.f) || !(Health < MaxHealth))
	{
		return 0.f;
	}
	const float Applied = std::min(MaxHealth - Health, Amount);
	Health += Applied;
	return Applied;
}

float RevivedValue(float Maximum, double Fraction)
{
	if (!(Maximum > 0.f) || !(Fraction > 0.0))
	{
		return 0.f;
	}
	return Fraction >= 1.0 ? Maximum : static_cast<float>(static_cast<double>(Maximum) * Fraction);
}

// Takes the whole amount or nothing; zero and negative costs are refused.
bool PayFrom(float& Current, int32 Amount)
{
	if (Amount <= 0 || !(Current >= static_cast<float>(Amount)))
	{
		return false;
	}
	Current = std::max(Current - static_cast<float>(Amount), 0.f);
	return true;
}
} // namespace VandrelVitals
