/*
 * Files an item under the first test that matches, so the slot test must stay ahead of the type
 * tests, and an unknown type falls to Other.
 */
#include "VandrelCraftingFilter.h"

#include "VandrelItem.h"

namespace VandrelCraftingFilter
{
EVandrelCraftingChip ChipOfItem(const FVandrelItem& Item)
{
	if (Item.SlotId == FName(TEXT("off_hand")))
	{
		return EVandrelCraftingChip::OffHand;
	}
	if (Item.ItemType == FName(TEXT("weapon")))
	{
		return EVandrelCraftingChip::Weapons;
	}
	if (Item.ItemType == FName(TEXT("armour")))
	{
		return EVandrelCraftingChip::Armour;
	}
	if (Item.ItemType == FName(TEXT("consumable")))
	{
		return EVandrelCraftingChip::Consumables;
	}
	return EVandrelCraftingChip::Other;
}
} // namespace VandrelCraftingFilter
