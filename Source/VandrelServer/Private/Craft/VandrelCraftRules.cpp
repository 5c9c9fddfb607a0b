/*
 * Judges whether a running craft is interrupted, answering with the cast rules' own word or null.
 */
#include "VandrelCraftRules.h"

#include "VandrelCastRules.h"

namespace VandrelZone
{
const TCHAR* CraftInterruptWord(bool bHasPawn, bool bDead, double Moved, double Limit)
{
	if (!bHasPawn || bDead)
	{
		return VandrelCombat::InterruptedWord();
	}
	return Limit > 0.0 && Moved > Limit ? VandrelCombat::InterruptedWord() : nullptr;
}
} // namespace VandrelZone
