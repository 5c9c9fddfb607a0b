#pragma once

// What a talk answer holds: its rows (one per quest the person has something
// to say about), its head, and its choice side. The zone's talk host composes
// every answer with these functions, in this order: a fresh answer with the
// attempt, the person and its name; the head; BuildEntries; AdoptFirstEntry;
// the farewell (FarewellLine); then OfferPendingChoice once the character's
// recorded choices are known, and RecordChoiceOutcome followed by
// OfferPendingChoice when a choice was recorded. The interface builds its
// previews with the same rules, so both read an answer alike.

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"
#include "VandrelChoiceDefinition.h"
#include "VandrelChoiceRecords.h"
#include "VandrelJournalSnapshot.h"
#include "VandrelNpcDefinition.h"
#include "VandrelQuestDefinition.h"
#include "VandrelTalkAnswer.h"

namespace VandrelTalk
{
// One row per quest whose mark at this person is ReadyToTurnIn (a turn-in),
// Available (an offer), InProgress (a quest in hand) or Trivial (an offer the
// character has outgrown), in that order; then by MinLevel, lowest first; then
// by id in name order ("q_9" before "q_10"). A row's line is the person's line
// under the row's key, else the greeting, else the person's name. TrivialGap
// is the content's quest_trivial_level_gap as the caller rounded it; 0 or less
// makes nothing trivial. A person whose id is None has no rows.
TArray<FVandrelTalkEntry> BuildEntries(const FVandrelNpcDefinition& Npc,
                                       const TMap<FName, FVandrelQuestDefinition>& Quests,
                                       const FVandrelJournalSnapshot& Journal, int32 Level, int32 TrivialGap);

// The head takes the first row's quest, offer and line. Without rows a head
// that would take a quest in here for a quest handed in to somebody else stops
// offering and says how the quest goes (its progress line, by the greeting
// fallback), still naming the quest; any other head stays.
void AdoptFirstEntry(FVandrelTalkAnswer& Answer, const FVandrelNpcDefinition& Npc);

// Sets the lead from the records; keeps only the recorded outcome of the
// choice; and, when the records were read and the person has a pending choice,
// asks it (its options in SortOrder, then id) and drops the head's quest and
// the rows, so no quest act stands beside the question.
void OfferPendingChoice(FVandrelTalkAnswer& Answer, const FVandrelNpcDefinition& Npc,
                        const TMap<FName, FVandrelChoiceDefinition>& Choices,
                        const FVandrelChoiceRecords& Records);

// Writes the outcome, the choice, the option and its label (the option id's
// text when the content lacks the choice or the option) into the answer's
// choice; nothing else changes.
void RecordChoiceOutcome(FVandrelTalkAnswer& Answer, const TMap<FName, FVandrelChoiceDefinition>& Choices,
                         FName ChoiceId, FName OptionId, EVandrelChoiceOutcome Outcome);
} // namespace VandrelTalk
