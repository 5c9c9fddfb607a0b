#pragma once

// The words with which the quest service refuses an acceptance, a step report
// or a turn-in. The zone counts talk refusals by them (beside the talk words)
// and the windows word refusals from them, so their order is fixed.

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"

namespace VandrelQuest
{
// The nineteen words, from no_such_character (the first an acceptance can be
// refused with) to bag_full (the last a turn-in can be refused with); a new
// array on every call.
TArray<FName> ServiceReasons();
} // namespace VandrelQuest
