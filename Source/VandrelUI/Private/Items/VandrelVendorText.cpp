#include "VandrelVendorText.h"

namespace VandrelVendorText
{
FText PurseLine(bool bCopperKnown, int64 Copper)
{
	if (!bCopperKnown)
	{
		return NSLOCTEXT("Vandrel", "VendorPurseUnknown", "Purse: --");
	}
	return FText::Format(NSLOCTEXT("Vandrel", "VendorPurse", "Purse: {0} copper"), FText::AsNumber(Copper));
}
} // namespace VandrelVendorText
