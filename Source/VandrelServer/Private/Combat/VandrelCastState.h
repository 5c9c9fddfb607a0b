#pragma once

// What the game mode keeps for casting: per player its attempts, its cast in
// flight and its caster's clocks; the counters by result, refusal word and
// effect key (never reset; CastResults in the order of the cast outcome
// labels: landed, refused, interrupted, target_lost), and what the casts have
// said once.
//
// Game thread only.

#include "Containers/Set.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"
#include "VandrelZoneCombat.h"
#include "VandrelZoneKeys.h"

struct FVandrelCastState
{
	// The check of a cast in flight runs this often, and once more at its landing.
	static constexpr float CastCheckSeconds = 0.25f;

	TVandrelPlayerMap<int32> CastAttempts;
	TVandrelPlayerMap<FVandrelZoneCast> Casts;
	TVandrelPlayerMap<FVandrelZoneCaster> Casters;
	int64 CastResults[4] = {};
	FVandrelWordCounts CastRefusalsByWord;
	FVandrelWordCounts CastEffectsNotInterpreted;
	int64 CastTargetsChosen = 0;
	int64 CastTargetsSoft = 0;
	int64 CastTargetsSelf = 0;
	// Damage casts whose numbers could not be computed.
	int64 CastsWithoutDamageNumber = 0;

	// Said once: per ability, an effect key outside the vocabulary and a damage
	// that is not a number; a zero damage; the missing movement row.
	TSet<FName> UnknownEffectAbilitiesSaid;
	TSet<FName> DamageNotNumberSaid;
	bool bZeroDamageSaid = false;
	bool bCastMovementRowWarned = false;

	// A leaving player's attempts and clocks (its cast in flight is the game mode's to end).
	void Forget(const FVandrelPlayerKey& Controller)
	{
		CastAttempts.Remove(Controller);
		Casters.Remove(Controller);
	}
	int32 NumPlayerRecords() const { return CastAttempts.Num() + Casts.Num() + Casters.Num(); }
};
