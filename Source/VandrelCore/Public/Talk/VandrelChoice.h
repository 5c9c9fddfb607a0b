#pragma once

// The rules the zone and the interface share about the choices people ask:
// which a person asks and which is pending for a character, what a person leads
// with once a choice is recorded, how the zone judges a press on an option
// before anything is sent, and the idempotency key the press is written under.
// The talk rules put the pending choice on a talk answer; the talk window draws
// it with VandrelChoice::ComposeCard.

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"
#include "VandrelChoiceDefinition.h"
#include "VandrelChoiceRecords.h"
#include "VandrelNpcDefinition.h"
#include "VandrelTalkAnswer.h"

namespace VandrelChoice
{
// The choices the person asks, in asking order: SortOrder, then id in name
// order. The pointers point into Choices and hold only while it is not changed.
// None asks nothing.
TArray<const FVandrelChoiceDefinition*> ChoicesOfNpc(const TMap<FName, FVandrelChoiceDefinition>& Choices,
                                                     FName NpcId);

// The first choice the person asks that has options and that no record holds;
// null when none is left, and always null while the records are unread (a
// choice never made cannot be told from one already made).
const FVandrelChoiceDefinition* PendingChoice(const TMap<FName, FVandrelChoiceDefinition>& Choices,
                                              FName NpcId, const FVandrelChoiceRecords& Records);

// "choice:" and the option id: the key of what a person says once that option
// was chosen.
FName OptionLineKey(FName OptionId);

// Fills OutLines (emptied first) with the person's lines for each recorded
// option, record by record, each record's lines in SortOrder; answers the key
// of the first record that gave lines, None when nothing leads. The read flag
// is not consulted.
FName LeadFromRecords(const FVandrelNpcDefinition& Npc, const FVandrelChoiceRecords& Records,
                      TArray<FString>& OutLines);

// Whether a press may carry the three ids: each set and at most 64 characters
// as written, number suffix included. The server call that carries a press is
// validated by this rule.
bool AreSlugsAcceptable(FName NpcId, FName ChoiceId, FName OptionId);

// The first failing word of a press, None when it may be written: no_choice
// (not in this zone's content, or not the pressed person's), no_option,
// record_unread, choice_already_made (the records hold another option). A
// press on the option already recorded passes and is written again under the
// same key.
FName JudgeReason(bool bChoiceInContent, bool bPressedPersonAsks, bool bOptionOfChoice, bool bRecordsRead,
                  EVandrelChoiceOutcome Held);

// "choice-" and the SHA-1 of "character|choice|option" (UTF-8) in 40 lower-case
// hexadecimal digits: 47 visible ASCII characters. All three ids are folded to
// lower case (A-Z only) first, exactly as names compare, so the same press
// gives the same key whatever letter case it arrives in.
FString ActKey(const FString& CharacterId, FName ChoiceId, FName OptionId);

// The zone's six words for a press, in order; a new array on every call.
TArray<FName> ZoneReasons();
// The choice service's four words, in order; a new array on every call.
TArray<FName> ServiceReasons();
} // namespace VandrelChoice
