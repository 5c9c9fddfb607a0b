#pragma once

// The four vitals pools by name, which of them a cost may be taken from, their
// regeneration and the price of a cost given in percent of a pool. The zone
// judges and the interface previews with these same functions.

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"

// The result of charging a cost to a pool.
struct FVandrelPoolCharge
{
	int32 Spent = 0;       // whole points taken
	float PoolAfter = 0.f; // the pool after the charge
	int32 Shortfall = 0;   // whole points missing when the pool cannot pay
	bool bAffordable = false;
};

namespace VandrelPools
{
FName HealthName();  // "health"
FName StaminaName(); // "stamina"
FName FocusName();   // "focus"
FName WeaveName();   // "weave"

// Stamina, focus and weave, in that order. Health is not spendable.
const TArray<FName>& SpendablePools();

// The name itself when it is a spendable pool, else None.
FName FindSpendable(FName Pool);

// The slot of a spendable pool in a table of six values (the current stamina,
// focus and weave at 0, 1 and 2, their maxima three slots on): 0, 1 or 2, and
// -1 for None, health and any other name.
int32 PoolIndex(FName Pool);

// The balance key of the pool's regeneration per second, or null for health
// and any name that is not a spendable pool.
const TCHAR* RegenKeyFor(FName Pool);

// Current raised by Rate x Seconds, never past Maximum. An unsized pool, a rate
// or time not above 0, or a full pool leaves Current unchanged.
float RegenStep(float Current, float Maximum, double RatePerSecond, double Seconds);

// Charges ceil(Maximum x Percent / 100) whole points. A cost of 0 percent or less
// is accepted from any pool; an unsized pool owes the whole percent; a pool that
// cannot pay is left as it is and reports what it lacks.
FVandrelPoolCharge ChargeCost(float Current, float Maximum, int32 Percent);
} // namespace VandrelPools
