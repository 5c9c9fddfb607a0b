/*
 * Supplies the fixed words combat uses for attack refusals, cast refusals, cast outcomes and the
 * damage key. The cast lists and the key are built once on first use and then shared by reference
 * or copied out, while the attack list is built anew for each call. InsufficientPoolReason picks
 * its answer from the same words CastReasons lists, so the two must be changed together.
 */
#include "VandrelCombatWords.h"

#include "VandrelPools.h"
#include "VandrelReasonWords.h"

#include <initializer_list>

namespace
{
// Keeps the order given and does not remove duplicates.
TArray<FName> NamesOf(std::initializer_list<const TCHAR*> Words)
{
	TArray<FName> Names;
	for (const TCHAR* Word : Words)
	{
		Names.Add(FName(Word));
	}
	return Names;
}
} // namespace

namespace VandrelCombat
{
// Returns by value, so the caller owns its array and may change it, unlike the shared list from
// CastReasons.
TArray<FName> AttackReasons()
{
	return NamesOf({VandrelReasonWords::NotAdmitted, VandrelReasonWords::NoPawn, VandrelReasonWords::Dead,
	                TEXT("too_soon"), TEXT("no_target"), TEXT("no_damage"), VandrelReasonWords::NoReachRow,
	                TEXT("no_interval_row"), TEXT("no_combat_host"), VandrelReasonWords::NotBuilt,
	                TEXT("target_gone"), TEXT("invalid_target"), TEXT("target_dead"), TEXT("too_close"),
	                TEXT("out_of_range"), TEXT("not_facing"), TEXT("not_in_line_of_sight")});
}

const TArray<FName>& CastReasons()
{
	// A function-local static is initialised once, even with several threads calling, and the
	// returned reference stays valid until program shutdown.
	static const TArray<FName> Words = NamesOf({VandrelReasonWords::NotAdmitted,
	                                            VandrelReasonWords::NoPawn,
	                                            VandrelReasonWords::Dead,
	                                            TEXT("empty_slot"),
	                                            TEXT("unknown_ability"),
	                                            TEXT("already_casting"),
	                                            TEXT("on_global_cooldown"),
	                                            TEXT("on_cooldown"),
	                                            TEXT("locked_out"),
	                                            TEXT("insufficient_stamina"),
	                                            TEXT("insufficient_focus"),
	                                            TEXT("insufficient_weave"),
	                                            TEXT("no_target"),
	                                            TEXT("too_close"),
	                                            TEXT("not_facing"),
	                                            TEXT("target_gone"),
	                                            TEXT("invalid_target"),
	                                            TEXT("target_dead"),
	                                            TEXT("out_of_range"),
	                                            TEXT("not_in_line_of_sight"),
	                                            TEXT("effect_not_built")});
	return Words;
}

const TArray<FName>& CastOutcomeLabels()
{
	static const TArray<FName> Labels =
	    NamesOf({TEXT("landed"), TEXT("refused"), VandrelReasonWords::Interrupted, TEXT("target_lost")});
	return Labels;
}

// Maps the pool a cast is paid from to its refusal word: a cost in StaminaName() gives
// "insufficient_stamina".
FName InsufficientPoolReason(FName CostResource)
{
	if (CostResource == VandrelPools::StaminaName())
	{
		return FName(TEXT("insufficient_stamina"));
	}
	if (CostResource == VandrelPools::FocusName())
	{
		return FName(TEXT("insufficient_focus"));
	}
	if (CostResource == VandrelPools::WeaveName())
	{
		return FName(TEXT("insufficient_weave"));
	}
	// A resource that is none of the three pools has no word, so callers must be ready for
	// NAME_None.
	return NAME_None;
}

FName DamageKey()
{
	static const FName Key(TEXT("damage"));
	return Key;
}
} // namespace VandrelCombat
