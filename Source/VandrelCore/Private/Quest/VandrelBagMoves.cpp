/*
 * Compares two bag snapshots by total quantity per item, so splitting, merging or reordering
 * stacks does not count as a move.
 */
#include "VandrelBagMoves.h"

namespace VandrelBag
{
TMap<FName, int64> CountItems(const FVandrelBagSnapshot& Bag)
{
	TMap<FName, int64> Counts;
	for (const FVandrelBagStack& Stack : Bag.Stacks)
	{
		if (!Stack.ItemId.IsNone())
		{
			Counts.FindOrAdd(Stack.ItemId) += static_cast<int64>(Stack.Quantity);
		}
	}
	return Counts;
}
} // namespace VandrelBag

namespace VandrelQuest
{
TSet<FName> ItemsThatMoved(const FVandrelBagSnapshot& Before, const FVandrelBagSnapshot& After)
{
	const TMap<FName, int64> Was = VandrelBag::CountItems(Before);
	const TMap<FName, int64> Is = VandrelBag::CountItems(After);
	TSet<FName> Moved;
	for (const auto& Pair : Was)
	{
		const int64* Now = Is.Find(Pair.Key);
		// An item that vanished counts as 0 now, so 3 before and none after is a move.
		if ((Now != nullptr ? *Now : 0) != Pair.Value)
		{
			Moved.Add(Pair.Key);
		}
	}
	for (const auto& Pair : Is)
	{
		// Adds items that are new to the bag; those in both were settled above.
		if (!Was.Contains(Pair.Key) && Pair.Value != 0)
		{
			Moved.Add(Pair.Key);
		}
	}
	return Moved;
}
} // namespace VandrelQuest
