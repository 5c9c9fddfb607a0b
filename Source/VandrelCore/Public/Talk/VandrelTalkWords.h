#pragma once

// The words with which the zone refuses a talk or a quest act. The zone's
// metrics count talk refusals by these and the quest service's words
// (VandrelQuest::ServiceReasons), and the windows word refusals from them, so
// their order is fixed.

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"

namespace VandrelTalk
{
// The eleven words, from not_admitted to no_talk_host; a new array on every call.
TArray<FName> ZoneReasons();
} // namespace VandrelTalk
