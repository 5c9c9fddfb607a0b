#pragma once

// What the game mode keeps for choices: each player's choice records as its
// last journal read gave them, the choices by result (offered, recorded,
// replayed, not_sent), the refusals by word and the said-once flag of a
// journal that carries no choices key; and what a choice write carries to
// its answer.
//
// Game thread only.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "GameFramework/PlayerController.h"
#include "UObject/NameTypes.h"
#include "VandrelChoiceRecords.h"
#include "VandrelNpcDefinition.h"
#include "VandrelZoneKeys.h"

// What a choice write carries to its answer, and what the journal re-read
// after a choice_already_made answer carries.
struct FVandrelChoiceWrite
{
	FVandrelPlayerKey Controller;
	FVandrelNpcDefinition Person;
	FName ChoiceId;
	FName OptionId;
	int32 Attempt = 0;
	FString CharacterId;
	FString Key;
};

struct FVandrelChoiceState
{
	TVandrelPlayerMap<FVandrelChoiceRecords> ChoiceRecords;
	int64 Choices[4] = {}; // offered, recorded, replayed, not_sent
	FVandrelWordCounts ChoiceRefusals;
	bool bSaidNoChoicesKey = false;

	const FVandrelChoiceRecords* FindChoiceRecords(APlayerController* Controller) const
	{
		return ChoiceRecords.Find(FVandrelPlayerKey(Controller));
	}
};
