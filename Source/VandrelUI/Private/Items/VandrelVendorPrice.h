#pragma once

// What one unit of an item is worth at its quality: the row's sell price
// scaled by the bundle's quality price table, so a better copy sells for more.
// The vendor counter and the item card price by it, as character-service
// settles a sale by the same rule. Pure.

#include "CoreTypes.h"

struct FVandrelBagStack;
struct FVandrelCraftingQuality;
struct FVandrelItem;

namespace VandrelVendorPrice
{
// The price of one unit of Stack (its quantity does not enter); 0 without an
// item row.
int32 ForQuality(const FVandrelItem* Item, const FVandrelBagStack& Stack,
                 const FVandrelCraftingQuality* Quality);
// BasePrice at Rank (below 1 counts as 1). A rank above 1 needs Quality's
// price table to hold it; a price that is not known, or below 1, is 0 ("not
// priced"); one beyond int32 is held to its largest value.
int32 ForQuality(int32 BasePrice, int32 Rank, const FVandrelCraftingQuality* Quality);
} // namespace VandrelVendorPrice
