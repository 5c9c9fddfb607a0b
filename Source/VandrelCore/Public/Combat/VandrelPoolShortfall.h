#pragma once

// Whether an action-bar slot's pool can pay the slot's cost now, read from the
// interface's table of six pool values (the current stamina, focus and weave at
// VandrelPools::PoolIndex, their maxima three places on), and the wash a tile
// wears when it cannot. The same price rule as the zone's, so the tile says
// beforehand what the zone will answer.

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Math/Color.h"
#include "UObject/NameTypes.h"

struct FVandrelBarSlot;

namespace VandrelPools
{
// Writes Current at the pool's index and Maximum three places further, growing
// the table to six values when it is shorter; any other name writes nothing.
void SetPoolValues(TArray<float>& Pools, FName Pool, float Current, float Maximum);

// False for an empty slot, a cost of 0 percent or less, a pool that is not
// spendable or one without a size; otherwise whether ChargeCost leaves a
// shortfall.
bool IsShortfall(bool bSlotFilled, int32 CostPercent, FName Pool, float Current, float Maximum);

// IsShortfall with the slot's Cost and CostResource, reading that pool from
// Pools (0 and 0 where the table has no value); false for no slot.
bool SlotShortfall(const FVandrelBarSlot* Slot, const TArray<float>& Pools);

// (0.5, 0.5, 1, 1) when short, opaque white otherwise.
FLinearColor ShortfallTint(bool bShort);
} // namespace VandrelPools
