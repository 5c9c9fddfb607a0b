#pragma once

// The bag window's rules, judged without a window: whether the bag was read
// at all, the sentence standing in for the grid, where a slot's cell lies,
// the texts a cell carries and which frames wear their tier's colour. The
// grid is laid out here too, because the bag comes from the zone: a stack far
// past the last slot must not make the window build a cell for every index up
// to it. Pure, game thread or not.

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Internationalization/Text.h"
#include "UObject/NameTypes.h"

class UVandrelContentClient;
struct FVandrelBagSnapshot;
struct FVandrelBagStack;

// Unread: the zone has not written a bag the window can trust.
enum class EVandrelBagState : uint8
{
	Unread = 0,
	Empty = 1,
	Held = 2,
};

// A cell's place; (-1, -1) is no cell.
struct FVandrelBagCell
{
	int32 Column = -1;
	int32 Row = -1;

	bool operator==(const FVandrelBagCell& Other) const = default;
};

// The grid a snapshot draws: Cells holds, per drawn index, the position in
// the snapshot's Stacks of the stack drawn there, or -1 for an empty cell.
struct FVandrelBagGrid
{
	TArray<int32> Cells;
	int32 Rows = 0;
	// Stacks at or past the bag's last slot (drawn or left out).
	int32 PastLastSlot = 0;
	// Stacks whose index lies beyond the most cells a grid draws.
	int32 LeftOut = 0;
	// The cells the bag asks for, counted without limit (last index + 1).
	int64 CellsAsked = 0;
};

namespace VandrelBagView
{
inline constexpr int32 Columns = 7;
// The most cells one grid draws; stacks beyond are left out and counted.
inline constexpr int32 MaxCells = 1024;

EVandrelBagState StateFor(int32 Version, int32 Slots, int32 StackCount);
// Empty text for Held: the grid speaks for itself.
FText StateSentence(EVandrelBagState State);
FText CountLine(int32 StacksHeld, int32 Slots);
// The 1-based number of a 0-based slot.
FText SlotNumber(int32 SlotIndex);
FText QuantityText(int32 Quantity);
FText BoundText(bool bBound);
// The display name, or the id itself when the name is empty.
FText ItemName(const FText& DisplayName, FName ItemId);
FVandrelBagCell CellFor(int32 SlotIndex, int32 ColumnCount);
int32 RowsFor(int32 Slots, int32 ColumnCount);
// Empty below 2, else the number.
FText CountText(int32 Quantity);
// Tiers 0 (unnamed) and 1 (common) keep the quiet frame.
bool TierWearsColour(int32 Tier);
// Empty up to rank I; else the rank's numeral, with the content's own row
// for that rank when there is a client that has one.
FText QualityNumeral(const UVandrelContentClient* Content, const FVandrelBagStack& Stack);

// The cells of a read bag's grid: every slot, grown to hold stacks past the
// last slot, at most MaxCells; a stack with a negative index is never drawn,
// and of two stacks with one index the later in the snapshot is drawn.
FVandrelBagGrid LayGrid(const FVandrelBagSnapshot& Bag);
} // namespace VandrelBagView
