#pragma once

// The panels of the heads-up display and the word each is logged with. The
// controller's panel keys and the interface name panels the same way.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "UObject/Enum.h"

enum class EVandrelPanel : uint8
{
	None = 0,
	Crafting = 1,
	Bag = 2,
	Pause = 3,
	Settings = 4,
	Bug = 5,
	Loot = 6,
	Weave = 7,
	Journal = 8,
	Character = 9,
	Map = 10,
	Guild = 11,
	Vendor = 12,
	WhatsNew = 13,
};
VANDREL_ENUM_NAMES(EVandrelPanel, None, Crafting, Bag, Pause, Settings, Bug, Loot, Weave, Journal, Character,
                   Map, Guild, Vendor, WhatsNew);

namespace VandrelPanels
{
// The panel's lower-case word ("bag", "what's new"); "none" for None and for
// any value outside the enumeration.
FString PanelName(EVandrelPanel Panel);
} // namespace VandrelPanels
