/*
 * Finds a bar slot by its number; the first match wins, and null means none.
 */
#include "VandrelBar.h"

const FVandrelBarSlot* FVandrelBar::FindSlot(int32 SlotNo) const
{
	for (const FVandrelBarSlot& Slot : Slots)
	{
		if (Slot.SlotNo == SlotNo)
		{
			return &Slot;
		}
	}
	return nullptr;
}
