#pragma once

// The stub data the vendor counter's capture stages draw with: the harbour
// counter and a bag for each stage. Never what a player sees. Pure.

#include "CoreTypes.h"
#include "UObject/Enum.h"
#include "VandrelBagSnapshot.h"
#include "VandrelVendorDefinition.h"

// The counter's capture stages (-VandrelVendorPreview=).
VANDREL_ENUM(EVandrelVendorPreviewState, uint8, Stocked = 0, Empty = 1, Refused = 2, UnknownPurse = 3);

namespace VandrelVendorPreview
{
// The counter every stage shows: vend_dezazar_harbour and its three shelves.
void StubCounter(FVandrelVendorDefinition& OutCounter);
// The stage's bag (version 1, 40 slots): two stacks of quality 0 but for
// Empty; bQualities ranks the bow 2 and adds a stave of rank 4. The purse is
// 26 copper for Refused, unknown for UnknownPurse, else 500.
void StubBag(EVandrelVendorPreviewState State, bool bQualities, FVandrelBagSnapshot& OutBag);
} // namespace VandrelVendorPreview
