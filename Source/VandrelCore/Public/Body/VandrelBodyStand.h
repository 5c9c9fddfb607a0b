#pragma once

// Which body the character creator's stage stands: the same choice the pawn
// makes when it dresses, so that the stage shows what the pawn would wear.

#include "CoreTypes.h"
#include "VandrelBodyLookup.h"

namespace VandrelBody
{
// The stand choice is a plain byte so that it compares with the body
// component's own source values, which are numbered the same.
inline constexpr uint8 StandWaiting = 0;
inline constexpr uint8 StandOwn = 1;
inline constexpr uint8 StandFallback = 2;
inline constexpr uint8 StandNothing = 3;

// NoCatalogue waits whatever is loaded; a found body that is loaded is worn;
// anything else falls back to the fallback body when that is loaded.
uint8 StandChoice(EVandrelBodyLookup Lookup, bool bOwnBodyLoaded, bool bFallbackLoaded);
} // namespace VandrelBody
