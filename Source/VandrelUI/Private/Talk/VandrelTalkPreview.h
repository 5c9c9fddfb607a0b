#pragma once

// The fixed records the conversation frame's previews stage on the menu map
// instead of a zone's answer: the harbourmaster's offer, progress, turn-in and
// completed answers, the stub journal before and after the gather, a quest out
// of a level-1 character's reach, and the composers of a choice and of a
// farewell from the bundle's rows. Nothing here reaches a zone. Pure; game
// thread only.

#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"
#include "VandrelChoiceDefinition.h"
#include "VandrelJournalSnapshot.h"
#include "VandrelNpcDefinition.h"
#include "VandrelQuestDefinition.h"
#include "VandrelTalkAnswer.h"
#include "VandrelTalkFrameRows.h"

namespace VandrelTalkPreview
{
// One step of a stubbed journal.
FVandrelJournalStep JournalStep(int32 No, const TCHAR* Kind, const TCHAR* Text, const TCHAR* Target,
                                int32 Current, int32 Required, bool bSatisfied);
// The harbourmaster's name when the bundle does not carry her.
extern const TCHAR* const HarbourmasterName;

// Offers q_dezazar_arrival "What the Tide Left" (Accept, offer line), with her
// counter and one entry mirroring the quest.
FVandrelTalkAnswer OfferAnswer();

// The quest in hand: no offer, under "progress:q_dezazar_arrival" with the
// person's line for it (else her greeting, else her name: the zone's own
// fallback); with Npc null (the bundle lacks her) the line and the name are
// HarbourmasterName.
FVandrelTalkAnswer ProgressAnswer(const FVandrelNpcDefinition* Npc);

// The quest ready to hand in: TurnIn under "complete:q_dezazar_arrival".
FVandrelTalkAnswer TurnInAnswer();

// The hand-in's answer: the turn-in answer acted, with no offer and no entries.
FVandrelTalkAnswer CompletedAnswer();

// The stub journal: the arrival quest, active, its talk done, its gather at 2
// of 5 and its deliver open; JournalReady the same with the gather at 5 of 5.
FVandrelJournalSnapshot JournalInProgress();
FVandrelJournalSnapshot JournalReady();

// q_dezazar_wolves "The North Grazing Line" at level 8, after the arrival
// quest, its last step a talk.
FVandrelQuestDefinition GreyedQuest();

// The person's greeting answer with her farewell line (none when she has
// none). False, the answer left empty and OutReason naming the person, when
// the bundle lacks her.
bool FarewellAnswer(const TMap<FName, FVandrelNpcDefinition>& People, FName NpcId,
                    FVandrelTalkAnswer& OutAnswer, FString& OutReason);

// The first choice (by sort order, then id) whose person the bundle carries,
// asked by that person: Option 0 puts it on the answer with all its options;
// Option N records its Nth option (by sort order, then id) and offers the
// person's next pending choice. False with OutReason when the bundle has no
// choice, none is asked by a person it carries, or N is past the options.
bool BuildChoiceAnswer(const TMap<FName, FVandrelChoiceDefinition>& Choices,
                       const TMap<FName, FVandrelNpcDefinition>& People, int32 Option,
                       FVandrelTalkAnswer& OutAnswer, FString& OutReason);

// The harbourmaster's answer as the zone composes one for a talk preview's
// Stage: her greeting, the rows of the bundle's quests for an empty journal
// at level 1 under TrivialGap, the head taken from the first row, her
// farewell and VendorId. "two" first makes her the giver of the deer quest
// (level 1, nothing before it); "taker" turns that quest's last step into a
// delivery to her and puts it in the journal, in hand with every other step
// done, at its own level. False with OutReason when the bundle lacks her.
bool PersonAnswer(const FString& Stage, const TMap<FName, FVandrelNpcDefinition>& People,
                  const TMap<FName, FVandrelQuestDefinition>& Quests, int32 TrivialGap, FName VendorId,
                  FVandrelTalkAnswer& OutAnswer, FString& OutReason);

// The rows' kinds, "quest", "wares", "choice" or "goodbye", joined by ",".
FString DescribeRows(const TArray<FVandrelTalkRow>& Rows);
} // namespace VandrelTalkPreview
