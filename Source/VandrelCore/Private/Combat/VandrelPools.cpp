/*
 * Names the pools, maps the spendable ones to an index and a regeneration key, and does the
 * arithmetic of regenerating and charging them. A charge is only computed: the caller has to store
 * PoolAfter itself.
 */
#include "VandrelPools.h"

#include "Math/UnrealMathUtility.h"

namespace
{
// Content can size a pool beyond what a whole-point cost can hold; such a cost is
// held at the largest whole number rather than wrapping.
int32 SaturateToInt32(double Value)
{
	// Only a value that is not a number differs from itself. Casting it, or a double beyond the
	// int32 range, is undefined, hence the checks before the cast.
	if (Value != Value)
	{
		return 0;
	}
	if (Value >= 2147483647.0)
	{
		return 2147483647;
	}
	if (Value <= -2147483648.0)
	{
		return -2147483647 - 1;
	}
	return static_cast<int32>(Value);
}
} // namespace

namespace VandrelPools
{
FName HealthName()
{
	static const FName Name(TEXT("health"));
	return Name;
}

FName StaminaName()
{
	static const FName Name(TEXT("stamina"));
	return Name;
}

FName FocusName()
{
	static const FName Name(TEXT("focus"));
	return Name;
}

FName WeaveName()
{
	static const FName Name(TEXT("weave"));
	return Name;
}

const TArray<FName>& SpendablePools()
{
	// PoolIndex repeats this order by hand, so the two must change together.
	static const TArray<FName> Pools = {StaminaName(), FocusName(), WeaveName()};
	return Pools;
}

FName FindSpendable(FName Pool)
{
	return SpendablePools().Contains(Pool) ? Pool : FName(NAME_None);
}

int32 PoolIndex(FName Pool)
{
	if (Pool.IsNone())
	{
		return -1;
	}
	if (Pool == StaminaName())
	{
		return 0;
	}
	if (Pool == FocusName())
	{
		return 1;
	}
	return Pool == WeaveName() ? 2 : -1;
}

const TCHAR* RegenKeyFor(FName Pool)
{
	if (Pool == StaminaName())
	{
		return TEXT("combat_regen_stamina_per_second");
	}
	if (Pool == FocusName())
	{
		return TEXT("combat_regen_focus_per_second");
	}
	if (Pool == WeaveName())
	{
		return TEXT("combat_regen_weave_per_second");
	}
	return nullptr;
}

float RegenStep(float Current, float Maximum, double RatePerSecond, double Seconds)
{
	// A pool above its maximum is returned as it is, not pulled down.
	if (!(Maximum > 0.f) || !(RatePerSecond > 0.0) || !(Seconds > 0.0) || Current >= Maximum)
	{
		return Current;
	}
	const double Raised = static_cast<double>(Current) + RatePerSecond * Seconds;
	return static_cast<float>(FMath::Min(static_cast<double>(Maximum), Raised));
}

FVandrelPoolCharge ChargeCost(float Current, float Maximum, int32 Percent)
{
	FVandrelPoolCharge Charge;
	Charge.PoolAfter = Current;
	if (Percent <= 0)
	{
		Charge.bAffordable = true;
		return Charge;
	}
	if (!(Maximum > 0.f))
	{
		// With no maximum to take a share of, the shortfall is the percentage itself, not points.
		Charge.Shortfall = Percent;
		return Charge;
	}
	// Costs round up to a whole point: 15 percent of 250 is 37.5 and costs 38.
	const double Cost = FMath::CeilToDouble(static_cast<double>(Maximum) * Percent * 0.01);
	if (!(static_cast<double>(Current) >= Cost))
	{
		// A pool that holds nothing usable (negative or not a number) holds 0.
		const double Held = Current > 0.f ? FMath::FloorToDouble(static_cast<double>(Current)) : 0.0;
		// Flooring what is held keeps a refused charge at least 1 short: 37.6 held against a cost
		// of 38 gives 1.
		Charge.Shortfall = SaturateToInt32(Cost - Held);
		return Charge;
	}
	Charge.Spent = SaturateToInt32(Cost);
	const double After = static_cast<double>(Current) - Cost;
	Charge.PoolAfter = After > 0.0 ? static_cast<float>(After) : 0.f;
	Charge.bAffordable = true;
	return Charge;
}
} // namespace VandrelPools
