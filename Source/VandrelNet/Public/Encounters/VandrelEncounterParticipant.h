#pragma once

// One character who hit a creature in a fight, as the zone names it in the
// fight's resolution. The zone fills it from the creature's damage
// attributions.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Records/Record.h"

struct FVandrelEncounterParticipant
{
	FString CharacterId;
	// That character's calling id.
	FString CallingId;
	// The character died in the fight.
	bool bDied = false;
	// The damage that character dealt the creature over the whole fight, the sum
	// of its hits.
	float DamageDealt = 0.0f;
	// The character may loot the creature; the zone names every hitter eligible.
	bool bLootEligible = false;

	VANDREL_RECORD(FVandrelEncounterParticipant, CharacterId, CallingId, bDied, DamageDealt, bLootEligible);
};
