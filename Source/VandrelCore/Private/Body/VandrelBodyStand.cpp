/*
 * Picks the stand value: no catalogue waits, a loaded own body comes before the fallback, and
 * otherwise nothing stands.
 */
#include "VandrelBodyStand.h"

namespace VandrelBody
{
uint8 StandChoice(EVandrelBodyLookup Lookup, bool bOwnBodyLoaded, bool bFallbackLoaded)
{
	if (Lookup == EVandrelBodyLookup::NoCatalogue)
	{
		return StandWaiting;
	}
	if (Lookup == EVandrelBodyLookup::Found && bOwnBodyLoaded)
	{
		return StandOwn;
	}
	return bFallbackLoaded ? StandFallback : StandNothing;
}
} // namespace VandrelBody
