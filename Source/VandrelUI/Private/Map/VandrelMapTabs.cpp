/*
 * Two stateless comparisons that tell a tab switch from a press on the tab or panel already up.
 */
#include "VandrelMapTabs.h"

namespace VandrelPanels
{
bool IsMapJournalPair(EVandrelPanel Open, EVandrelPanel Pressed)
{
	return (Open == EVandrelPanel::Map && Pressed == EVandrelPanel::Journal) ||
	       (Open == EVandrelPanel::Journal && Pressed == EVandrelPanel::Map);
}
} // namespace VandrelPanels

namespace VandrelWorldMap
{
bool TabSwitches(EVandrelMapTab Lit, EVandrelMapTab Clicked)
{
	return Lit != Clicked;
}
} // namespace VandrelWorldMap
