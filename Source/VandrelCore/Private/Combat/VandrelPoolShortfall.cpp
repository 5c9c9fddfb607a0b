/*
 * Keeps pool values in one flat array, current values first and each maximum three places later,
 * and tells whether a bar slot costs more than its pool holds.
 */
#include "VandrelPoolShortfall.h"

#include "VandrelBar.h"
#include "VandrelPools.h"

namespace VandrelPools
{
namespace
{
float ValueAt(const TArray<float>& Pools, int32 Index)
{
	// An array not yet filled reads as 0, which IsShortfall takes as no maximum and so no
	// shortfall.
	return Pools.IsValidIndex(Index) ? Pools[Index] : 0.f;
}
} // namespace

void SetPoolValues(TArray<float>& Pools, FName Pool, float Current, float Maximum)
{
	const int32 Index = PoolIndex(Pool);
	if (Index < 0)
	{
		return;
	}
	// Weave has index 2, so its maximum goes to entry 5 and six entries must exist.
	if (Pools.Num() < 6)
	{
		Pools.SetNumZeroed(6);
	}
	Pools[Index] = Current;
	Pools[Index + 3] = Maximum;
}

bool IsShortfall(bool bSlotFilled, int32 CostPercent, FName Pool, float Current, float Maximum)
{
	// ChargeCost would report a shortfall for a missing maximum, so that case is stopped here.
	if (!bSlotFilled || CostPercent <= 0 || FindSpendable(Pool).IsNone() || !(Maximum > 0.f))
	{
		return false;
	}
	return ChargeCost(Current, Maximum, CostPercent).Shortfall > 0;
}

bool SlotShortfall(const FVandrelBarSlot* Slot, const TArray<float>& Pools)
{
	if (Slot == nullptr)
	{
		return false;
	}
	const int32 Index = PoolIndex(Slot->CostResource);
	const float Current = Index < 0 ? 0.f : ValueAt(Pools, Index);
	const float Maximum = Index < 0 ? 0.f : ValueAt(Pools, Index + 3);
	return IsShortfall(true, Slot->Cost, Slot->CostResource, Current, Maximum);
}

FLinearColor ShortfallTint(bool bShort)
{
	return bShort ? FLinearColor(0.5f, 0.5f, 1.0f, 1.0f) : FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
}
} // namespace VandrelPools
