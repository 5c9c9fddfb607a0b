/*
 * Decides whether a player may open a corpse or take a roll from it, and names the refusal when
 * not. RequestReason tests plain facts in a fixed order and returns the first one that fails; None
 * means the request may go on. The zone's list repeats those words in the order they are tested,
 * and the service's list is kept apart from it.
 */
#include "VandrelLoot.h"
#include "VandrelReasonWords.h"
#include "VandrelStandingReason.h"

namespace VandrelLoot
{
FName RequestReason(EVandrelLootAct Act, const FVandrelLootFacts& Facts)
{
	// Admission, pawn and death come before anything about the corpse, so a dead player asking for
	// a missing corpse hears about being dead.
	if (const FName Standing = VandrelTrade::StandingReason(Facts.bAdmitted, Facts.bHasPawn, Facts.bDead);
	    !Standing.IsNone())
	{
		return Standing;
	}
	if (!Facts.bCorpseExists)
	{
		return FName(TEXT("no_such_corpse"));
	}
	if (Facts.bCorpseExpired)
	{
		return FName(TEXT("expired"));
	}
	if (!Facts.bParticipant)
	{
		return FName(TEXT("not_a_participant"));
	}
	if (!Facts.bHasReachRow)
	{
		return FName(VandrelReasonWords::NoReachRow);
	}
	if (!Facts.bWithinReach)
	{
		return FName(VandrelReasonWords::OutOfReach);
	}
	// Opening names no roll, so the roll facts below are left unread for it.
	if (Act == EVandrelLootAct::Open)
	{
		return FName();
	}
	if (!Facts.bRollOnCorpse)
	{
		return FName(TEXT("roll_not_on_this_corpse"));
	}
	if (Facts.bRollTaken)
	{
		return FName(TEXT("already_taken"));
	}
	// Tested after already_taken, so a roll that is both taken and on the wire answers
	// already_taken.
	if (Facts.bTakeOnWire)
	{
		return FName(TEXT("taking"));
	}
	return FName();
}

const TCHAR* ActWord(EVandrelLootAct Act)
{
	return Act == EVandrelLootAct::Take ? TEXT("take") : TEXT("open");
}

TArray<FName> ZoneReasons()
{
	return {
	    FName(VandrelReasonWords::NotAdmitted),
	    FName(VandrelReasonWords::NoPawn),
	    FName(VandrelReasonWords::Dead),
	    FName(TEXT("no_such_corpse")),
	    FName(TEXT("expired")),
	    FName(TEXT("not_a_participant")),
	    FName(VandrelReasonWords::NoReachRow),
	    FName(VandrelReasonWords::OutOfReach),
	    FName(TEXT("roll_not_on_this_corpse")),
	    FName(TEXT("already_taken")),
	    FName(TEXT("taking")),
	    FName(VandrelReasonWords::NotSent),
	    FName(VandrelReasonWords::Unanswered),
	    FName(TEXT("no_loot_host")),
	};
}

TArray<FName> ServiceReasons()
{
	return {
	    FName(VandrelReasonWords::NoSuchCharacter),
	    FName(TEXT("no_such_roll")),
	    FName(TEXT("roll_not_yours")),
	    FName(TEXT("roll_produced_nothing")),
	    FName(TEXT("already_granted")),
	    FName(TEXT("forfeited")),
	    FName(VandrelReasonWords::ItemUnpublished),
	    FName(VandrelReasonWords::BagFull),
	};
}
} // namespace VandrelLoot
