#pragma once

// The refused attack answer, built the same by the zone and by the player
// controller's own refusal when the world does not fight.

#include "VandrelAttackResult.h"

namespace VandrelCombat
{
// Verdict Refused with only the attempt, the word, the sentence (verbatim) and the
// interval in force set; no creature, no damage, no target.
FVandrelAttackResult MakeAttackRefusal(int32 Attempt, FName Reason, const FString& Detail, int32 IntervalMs);
} // namespace VandrelCombat
