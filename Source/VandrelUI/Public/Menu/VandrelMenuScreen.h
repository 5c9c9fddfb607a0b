#pragma once

// The front end's screens, decided by the main menu or forced by the capture
// switch; the menu shows exactly one at a time.

#include "CoreTypes.h"
#include "UObject/Enum.h"

VANDREL_ENUM(EVandrelMenuScreen, uint8, Login = 0, CharacterCreate = 1, CharacterSelect = 2, Play = 3,
             Settings = 4, Crafting = 5, Bag = 6, Pause = 7, Hud = 8, Bug = 9, Journal = 10, Vendor = 11,
             Loot = 12, Unavailable = 13);
