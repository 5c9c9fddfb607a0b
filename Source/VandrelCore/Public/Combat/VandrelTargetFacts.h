#pragma once

// What a claimed target is, and the facts one judgement of it reads. The caller
// (the zone for every attack and cast, the client for its preview) gathers the
// facts; the judgements in VandrelTargetJudgement.h only read them.

#include "CoreTypes.h"
#include "Records/Record.h"
#include "UObject/Enum.h"

// Seen from the act that claims the target.
enum class EVandrelTargetKind : uint8
{
	None = 0,     // nothing, or a pawn that no longer exists
	Creature = 1, // a creature pawn
	Person = 2,   // a person of the world
	Player = 3,   // another player's character whose player state carries a character id
	Caster = 4,   // the acting player's own pawn
};
VANDREL_ENUM_NAMES(EVandrelTargetKind, None, Creature, Person, Player, Caster);

struct FVandrelTargetFacts
{
	bool bAllyIntent = false; // the act is aimed at allies; false for the basic attack and enemy acts
	EVandrelTargetKind Kind = EVandrelTargetKind::None;
	bool bSentToRequester = false; // the requesting client was ever sent the claimed pawn
	bool bSideKnown = false;       // the sides could be compared (filled only for a Player target)
	bool bSameSide = false;        // meaningful only when bSideKnown
	bool bDead = false;
	float DistanceCentimetres = 0.f;     // on the ground plane, caster to target
	float MinimumRangeCentimetres = 0.f; // 0 or less: no minimum
	float ReachCentimetres = 0.f;
	bool bFacingRequired = false;
	bool bFacingOk = false; // the target lies inside the act's facing arc
	bool bInSight = false;  // the caster's line of sight to the target is clear

	VANDREL_RECORD(FVandrelTargetFacts, bAllyIntent, Kind, bSentToRequester, bSideKnown, bSameSide, bDead,
	               DistanceCentimetres, MinimumRangeCentimetres, ReachCentimetres, bFacingRequired, bFacingOk,
	               bInSight);
};
