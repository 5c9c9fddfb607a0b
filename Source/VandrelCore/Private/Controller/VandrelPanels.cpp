/*
 * Gives each panel a short lower-case name.
 */
#include "VandrelPanels.h"

namespace VandrelPanels
{
FString PanelName(EVandrelPanel Panel)
{
	switch (Panel)
	{
	case EVandrelPanel::Crafting:
		return TEXT("crafting");
	case EVandrelPanel::Bag:
		return TEXT("bag");
	case EVandrelPanel::Pause:
		return TEXT("pause");
	case EVandrelPanel::Settings:
		return TEXT("settings");
	case EVandrelPanel::Bug:
		return TEXT("bug");
	case EVandrelPanel::Loot:
		return TEXT("loot");
	case EVandrelPanel::Weave:
		return TEXT("weave");
	case EVandrelPanel::Journal:
		return TEXT("journal");
	case EVandrelPanel::Character:
		return TEXT("character");
	case EVandrelPanel::Map:
		return TEXT("map");
	case EVandrelPanel::Guild:
		return TEXT("guild");
	case EVandrelPanel::Vendor:
		return TEXT("vendor");
	case EVandrelPanel::WhatsNew:
		return TEXT("what's new");
	// None leaves the switch for the shared return, which also serves a value outside the enum.
	// With no default label, the compiler can warn when a panel is added without a name.
	case EVandrelPanel::None:
		break;
	}
	return TEXT("none");
}
} // namespace VandrelPanels
