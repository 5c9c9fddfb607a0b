#pragma once

// The first words of the gather, loot and vendor judgements alike: an act
// asked in the world is refused first for where the asker stands.

#include "UObject/NameTypes.h"
#include "VandrelReasonWords.h"

namespace VandrelTrade
{
// "not_admitted", "no_pawn" or "dead", in that order; None when the asker is
// seated, bodied and alive.
inline FName StandingReason(bool bAdmitted, bool bHasPawn, bool bDead)
{
	if (!bAdmitted)
	{
		return FName(VandrelReasonWords::NotAdmitted);
	}
	if (!bHasPawn)
	{
		return FName(VandrelReasonWords::NoPawn);
	}
	if (bDead)
	{
		return FName(VandrelReasonWords::Dead);
	}
	return FName();
}
} // namespace VandrelTrade
