#pragma once

// The choices a character has made, as the journal answer of character-service
// carries them beside the quests: {"choices":[{"choice_id","option_id",
// "chosen_at"}, ...]}.

#include "Containers/UnrealString.h"
#include "VandrelChoiceRecords.h"

namespace VandrelChoice
{
// Empties Out, then reads Body. The read flag is set only when Body is a JSON
// object whose "choices" is an array: a body that is not JSON, or one without
// the array, says nothing of the records, which differs from an empty list.
// Each element that names a choice and an option (non-empty) becomes a
// record; the rest are skipped.
void ReadRecords(const FString& Body, FVandrelChoiceRecords& Out);
} // namespace VandrelChoice
