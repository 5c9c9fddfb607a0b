#pragma once

// The world map and the journal are one panel with two tabs: the display's
// panel toggle and the panel's tab buttons ask these whether a press switches
// the tab in place instead of opening or closing. Pure.

#include "CoreTypes.h"
#include "UObject/Enum.h"
#include "VandrelPanels.h"

// The tab the map panel shows.
VANDREL_ENUM(EVandrelMapTab, uint8, WorldMap = 0, Journal = 1);

namespace VandrelPanels
{
// True only for the journal key with the map up and the map key with the
// journal up; the key of the panel that is up closes it, and any other pair
// follows the one-panel rule.
bool IsMapJournalPair(EVandrelPanel Open, EVandrelPanel Pressed);
} // namespace VandrelPanels

namespace VandrelWorldMap
{
// A click on the tab that is not lit switches; the lit tab does nothing.
bool TabSwitches(EVandrelMapTab Lit, EVandrelMapTab Clicked);
} // namespace VandrelWorldMap
