/*
 * Turns a bag snapshot and single item values into what a window draws: a state, short texts and a
 * grid. The functions keep nothing between calls, so each result depends on its arguments alone.
 * StateFor judges whether there is a bag to draw, and LayGrid then assigns stacks to cells and
 * takes its row count from RowsFor.
 */
#include "VandrelBagView.h"

#include "VandrelBagSnapshot.h"
#include "VandrelContentClient.h"
#include "VandrelItemQualityText.h"
#include "VandrelQuality.h"

#include <algorithm>

namespace VandrelBagView
{
EVandrelBagState StateFor(int32 Version, int32 Slots, int32 StackCount)
{
	// A bag the zone wrote always has slots, so no slots is no bag yet,
	// whatever stacks it lists.
	if (Version < 1 || Slots < 1)
	{
		return EVandrelBagState::Unread;
	}
	return StackCount < 1 ? EVandrelBagState::Empty : EVandrelBagState::Held;
}

FText StateSentence(EVandrelBagState State)
{
	switch (State)
	{
	case EVandrelBagState::Unread:
		return NSLOCTEXT("Vandrel", "BagUnread", "The zone has not read your bag yet.");
	case EVandrelBagState::Empty:
		return NSLOCTEXT("Vandrel", "BagEmpty", "Your bag is empty.");
	case EVandrelBagState::Held:
		break;
	}
	return FText::GetEmpty();
}

FText CountLine(int32 StacksHeld, int32 Slots)
{
	return FText::Format(NSLOCTEXT("Vandrel", "BagCountLine", "{0} of {1} slots"),
	                     FText::AsNumber(StacksHeld), FText::AsNumber(Slots));
}

FText SlotNumber(int32 SlotIndex)
{
	// Widened before adding, so that even the largest int32 gets its successor instead of
	// overflowing.
	return FText::AsNumber(static_cast<int64>(SlotIndex) + 1);
}

FText QuantityText(int32 Quantity)
{
	return FText::Format(NSLOCTEXT("Vandrel", "BagQuantity", "x {0}"), FText::AsNumber(Quantity));
}

FText BoundText(bool bBound)
{
	return bBound ? NSLOCTEXT("Vandrel", "BagBound", "bound") : FText::GetEmpty();
}

FText ItemName(const FText& DisplayName, FName ItemId)
{
	return DisplayName.IsEmpty() ? FText::FromName(ItemId) : DisplayName;
}

FVandrelBagCell CellFor(int32 SlotIndex, int32 ColumnCount)
{
	if (SlotIndex < 0 || ColumnCount < 1)
	{
		return FVandrelBagCell();
	}
	// With 7 columns, slot 16 lies in column 2 of row 2, both counted from 0.
	return FVandrelBagCell{SlotIndex % ColumnCount, SlotIndex / ColumnCount};
}

// Rounds up, so a part-filled last row counts: 40 slots in 7 columns give (40 + 6) / 7 = 6 rows,
// the last with 5 cells.
int32 RowsFor(int32 Slots, int32 ColumnCount)
{
	if (Slots < 1 || ColumnCount < 1)
	{
		return 0;
	}
	// In 64 bits: slots near the largest int32 would overflow the sum.
	return static_cast<int32>((static_cast<int64>(Slots) + ColumnCount - 1) / ColumnCount);
}

FText CountText(int32 Quantity)
{
	return Quantity < 2 ? FText::GetEmpty() : FText::AsNumber(Quantity);
}

bool TierWearsColour(int32 Tier)
{
	return Tier > 1;
}

FText QualityNumeral(const UVandrelContentClient* Content, const FVandrelBagStack& Stack)
{
	if (Stack.Quality <= 1)
	{
		return FText::GetEmpty();
	}
	FVandrelQualityRank Found;
	return VandrelItemText::QualityNumeralText(
	    Stack.Quality, VandrelItemText::QualityRankRow(Content, Stack.Quality, Found));
}

FVandrelBagGrid LayGrid(const FVandrelBagSnapshot& Bag)
{
	FVandrelBagGrid Grid;
	// Counted in 64 bits: an index near the largest int32 plus one overflows.
	int64 LastIndex = static_cast<int64>(Bag.Slots) - 1;
	for (const FVandrelBagStack& Stack : Bag.Stacks)
	{
		// A negative index can pass the first test only when Slots is negative too; the second
		// test keeps it out of the count.
		if (Stack.SlotIndex >= Bag.Slots && Stack.SlotIndex >= 0)
		{
			++Grid.PastLastSlot;
			LastIndex = std::max<int64>(LastIndex, Stack.SlotIndex);
		}
	}
	Grid.CellsAsked = std::max<int64>(LastIndex + 1, 0);
	// The value lies between 0 and MaxCells here, so it fits an int32. With 40 slots, a stack at
	// index 50 grows the grid to 51 cells, while one at index 5000 asks for 5001, gets 1024 and is
	// itself left out.
	const int32 Drawn = static_cast<int32>(std::min<int64>(Grid.CellsAsked, MaxCells));
	Grid.Cells.Init(-1, Drawn);
	for (int32 Index = 0; Index < Bag.Stacks.Num(); ++Index)
	{
		const int32 Slot = Bag.Stacks[Index].SlotIndex;
		if (Slot < 0)
		{
			continue;
		}
		if (Slot >= Drawn)
		{
			++Grid.LeftOut;
			continue;
		}
		Grid.Cells[Slot] = Index;
	}
	Grid.Rows = RowsFor(Drawn, Columns);
	return Grid;
}
} // namespace VandrelBagView
