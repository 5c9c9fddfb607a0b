#pragma once

// Which items changed in count between two bag snapshots: the zone asks after
// every bag change, and re-reads a journal only when a moved item can move an
// active quest. Stacks split, merged or reordered without a change of totals
// move nothing.

#include "Containers/Map.h"
#include "Containers/Set.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"
#include "VandrelBagSnapshot.h"

namespace VandrelBag
{
// Each item id's total over its stacks, in the order the ids first appear.
// Stacks without an id are skipped; an id whose stacks all hold 0 is counted
// with total 0.
TMap<FName, int64> CountItems(const FVandrelBagSnapshot& Bag);
} // namespace VandrelBag

namespace VandrelQuest
{
// The ids whose totals differ: Before's ids first in their counting order,
// then the ids new in After with a total other than 0.
TSet<FName> ItemsThatMoved(const FVandrelBagSnapshot& Before, const FVandrelBagSnapshot& After);
} // namespace VandrelQuest
