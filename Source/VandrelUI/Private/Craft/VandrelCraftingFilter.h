#pragma once

// Which of the crafting window's filter chips an item is listed under.

#include "CoreTypes.h"
#include "UObject/Enum.h"

struct FVandrelItem;

// The chips in the window's order. All filters nothing and is never an item's
// chip; Other holds what none of the four chips shows.
enum class EVandrelCraftingChip : uint8
{
	All = 0,
	Weapons = 1,
	OffHand = 2,
	Armour = 3,
	Consumables = 4,
	Other = 5,
};
VANDREL_ENUM_NAMES(EVandrelCraftingChip, All, Weapons, OffHand, Armour, Consumables, Other);

namespace VandrelCraftingFilter
{
// The off-hand slot first, whatever the type (an off-hand focus typed "weapon"
// goes under OffHand), then the type: weapon, armour, consumable, else Other.
// Names compare ignoring letter case.
EVandrelCraftingChip ChipOfItem(const FVandrelItem& Item);
} // namespace VandrelCraftingFilter
