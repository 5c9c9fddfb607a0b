/*
 * Scales an item's sell price by its quality rank; the stack overload only unpacks its arguments
 * and calls the other, which keeps one pricing rule.
 */
#include "VandrelVendorPrice.h"

#include "Containers/Map.h"
#include "VandrelBagSnapshot.h"
#include "VandrelCraftingQuality.h"
#include "VandrelItem.h"
#include "VandrelItems.h"
#include "VandrelQuality.h"

#include <limits>

namespace VandrelVendorPrice
{
int32 ForQuality(const FVandrelItem* Item, const FVandrelBagStack& Stack,
                 const FVandrelCraftingQuality* Quality)
{
	return Item == nullptr ? 0 : ForQuality(Item->SellPrice, Stack.Quality, Quality);
}

int32 ForQuality(int32 BasePrice, int32 Rank, const FVandrelCraftingQuality* Quality)
{
	// Stands in when there is no quality row. It is static, so the table reference is valid on
	// either branch.
	static const TMap<int32, int64> NoTable;
	int64 Price = 0;
	if (!VandrelQuality::ScalePrice(BasePrice, VandrelItems::AtLeastOne(Rank),
	                                Quality != nullptr ? Quality->Price : NoTable, Price))
	{
		return 0;
	}
	// Held to the limit before narrowing, since the cast would change a larger value.
	if (Price > std::numeric_limits<int32>::max())
	{
		return std::numeric_limits<int32>::max();
	}
	return Price < 1 ? 0 : static_cast<int32>(Price);
}
} // namespace VandrelVendorPrice
