#pragma once

// The colour-vision filters the player can choose; 1 to 3 are the engine's
// deficiency types of the same names.

#include "UObject/Enum.h"

VANDREL_ENUM(EVandrelColourBlindMode, uint8, Off, Deuteranope, Protanope, Tritanope);
