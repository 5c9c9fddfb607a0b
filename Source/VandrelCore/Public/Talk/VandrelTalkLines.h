#pragma once

// Which of a person's lines answers a quest's state, and how a line is found.
// Keys are names: "greeting", "farewell", or "offer", "progress", "complete" or
// "too_low" joined to a quest id by a colon ("offer:q_first"). Of several lines
// under one key the one of the lowest SortOrder is said, the first of equal
// orders. Every key falls back to the greeting, and a person without any line
// speaks its own name.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"
#include "VandrelNpcDefinition.h"
#include "VandrelTalkAnswer.h"

namespace VandrelTalk
{
// "<prefix>:<quest id>" as a name.
FName QuestLineKey(const FString& Prefix, FName QuestId);

// The line key for a quest's state. Standing: 0 not in the journal, 1 active
// with work left, 2 active and ready to turn in, 3 or more anything else (such
// as completed). OutOffer says what the head's button does: TurnIn on the
// complete key, Accept on the offer key, None otherwise. An active quest
// ignores the under-level flag; a quest not taken and under level is "too_low"
// whether its prerequisites are met or not.
FName LineKeyForQuest(FName QuestId, uint8 Standing, bool bUnderLevel, bool bPrerequisitesMet,
                      EVandrelTalkOffer& OutOffer);

// The person's line under Key; null when it has none. The pointer holds while
// the person is not changed.
const FVandrelNpcLine* FindNpcLine(const FVandrelNpcDefinition& Npc, FName Key);

// The words under Key, else the greeting's (OutKeyUsed says which key spoke),
// else the person's DisplayName.
FString LineOrGreeting(const FVandrelNpcDefinition& Npc, FName Key, FName& OutKeyUsed);

// The words of the "farewell" line; empty when the person has none (never the
// greeting).
FString FarewellLine(const FVandrelNpcDefinition& Npc);

// "npc:<marker>": the tag of the map's points where the person stands.
FName NpcTag(FName Marker);
} // namespace VandrelTalk
