#pragma once

// Whether a change the zone saw (items in a bag, a creature killed) can move any
// active quest of a player, so that the quest keeper re-reads only the journals
// that may have moved.

#include "Containers/Array.h"
#include "Containers/Set.h"
#include "CoreTypes.h"
#include "UObject/Enum.h"
#include "UObject/NameTypes.h"
#include "VandrelJournalSnapshot.h"

// Which steps are looked at: Items are steps of kind "gather" or "craft",
// Creatures steps of kind "kill".
enum class EVandrelStepFamily : uint8
{
	Items = 0,
	Creatures = 1,
};
VANDREL_ENUM_NAMES(EVandrelStepFamily, Items, Creatures);

namespace VandrelQuest
{
// True when a quest in state "active" has a step of the family whose target is
// set and is one of Ids. Completed and abandoned quests name nothing; whether the
// step is already satisfied does not matter.
bool ActiveStepTargetsAny(const TArray<FVandrelJournalQuest>& Quests, EVandrelStepFamily Family,
                          const TSet<FName>& Ids);
} // namespace VandrelQuest
