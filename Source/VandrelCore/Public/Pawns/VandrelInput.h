#pragma once

// The default keys of the ability bar.

#include "CoreTypes.h"
#include "InputCoreTypes.h"

namespace VandrelInput
{
// One to Nine, Zero, Hyphen and Equals for slots 0 to 11; the invalid key for
// any other slot.
FKey SlotKey(int32 Slot);
} // namespace VandrelInput
