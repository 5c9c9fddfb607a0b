#pragma once

// The vendor counter's words that other windows show too: the bag draws the
// same purse line. Pure.

#include "CoreTypes.h"
#include "Internationalization/Text.h"

namespace VandrelVendorText
{
// "Purse: 500 copper" (grouped by the culture) when the purse is known,
// "Purse: --" otherwise.
FText PurseLine(bool bCopperKnown, int64 Copper);
} // namespace VandrelVendorText
