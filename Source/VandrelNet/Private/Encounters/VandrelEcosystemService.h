#pragma once

// The bodies the zone writes to ecosystem-service and the one it reads. Pure:
// no state, no network.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"
#include "VandrelEncounterParticipant.h"
#include "VandrelRegionNeighbours.h"

namespace VandrelEcosystemService
{
// {"id","region","creature","creature_level"}: the region in lower case, ""
// when it is none.
FString WriteOpenBody(const FString& EncounterId, FName Region, const FString& CreatureId,
                      int32 CreatureLevel);

// {"resolution","heads","scorch","ability_id","redirected_to","participants"}:
// ability_id null when AbilityId is empty; redirected_to (lower case) only
// when RedirectedTo is not empty; participants always an array, each
// damage_dealt rounded half up to a whole number and never below 0.
FString WriteResolutionBody(const FString& Resolution, int32 Heads, const FString& AbilityId,
                            const FString& RedirectedTo, double Scorch,
                            const TArray<FVandrelEncounterParticipant>& Participants);

// Reads the neighbours array of a region's answer into OutEdges (regions
// lower-cased, in the body's order; an element without a non-empty region or
// a numeric permeability is skipped with a Warning each). False, with
// OutSentence saying why and OutEdges untouched, for a body that is not a
// JSON object or has no neighbours array.
bool ReadNeighbours(const FString& Body, TArray<FVandrelRegionEdge>& OutEdges, FString& OutSentence);
} // namespace VandrelEcosystemService
