#pragma once

// Who took health from a creature: one record per character, in the order of
// each character's first hit. The zone decides credit, experience and loot from
// these records when it resolves the fight.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Records/Record.h"

struct FVandrelCreatureAttribution
{
	FString CharacterId;
	FString CallingId;             // the calling at the character's first hit
	float DamageDealt = 0.f;       // the health this character took, summed
	double LastHitAtSeconds = 0.0; // platform time of the latest hit
	FString AbilityId;             // the ability of the latest hit; empty for a basic attack
	bool bDied = false;            // the character died while the record stood

	VANDREL_RECORD(FVandrelCreatureAttribution, CharacterId, CallingId, DamageDealt, LastHitAtSeconds,
	               AbilityId, bDied);
};

namespace VandrelAttribution
{
// Credits a hit of Damage to CharacterId (matched ignoring case): a new record
// at the end for a first hit, else the sum, the time and the ability move on
// while the calling and the death mark stay. False, with nothing changed, for a
// Damage not above 0 or an empty id.
bool RecordHit(TArray<FVandrelCreatureAttribution>& List, const FString& CharacterId,
               const FString& CallingId, float Damage, double NowSeconds, const FString& AbilityId);

// Marks the first record of CharacterId (ignoring case) as died; false when the
// id is empty or has no record.
bool MarkDied(TArray<FVandrelCreatureAttribution>& List, const FString& CharacterId);

// The first record of CharacterId (ignoring case), or null.
const FVandrelCreatureAttribution* Find(const TArray<FVandrelCreatureAttribution>& List,
                                        const FString& CharacterId);
} // namespace VandrelAttribution
