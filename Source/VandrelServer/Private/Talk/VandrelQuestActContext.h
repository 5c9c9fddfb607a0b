#pragma once

// What a quest act sent to character-service carries into its answer: the
// person's and the quest's content rows as they were at the send (their ids
// are what went on the wire), the act's attempt, the character and the key it
// went under. The controller is held weakly: a player who left is told nothing.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "VandrelNpcDefinition.h"
#include "VandrelQuestDefinition.h"
#include "VandrelZoneKeys.h"

struct FVandrelQuestActContext
{
	FVandrelPlayerKey Controller;
	FVandrelNpcDefinition Person;
	FVandrelQuestDefinition Quest;
	int32 Attempt = 0;
	FString CharacterId;
	FString Key;
	// The step a mark vouches for; 0 for an accept or a completion.
	int32 StepNo = 0;
};
