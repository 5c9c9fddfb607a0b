#pragma once

// The refused talk answer, built the same for a talk, a quest act or a choice,
// and by the player controller's own refusal when the world has nobody to talk to.

#include "VandrelTalkAnswer.h"

namespace VandrelTalk
{
// A fresh answer with only the person, the attempt, the word and the sentence set.
FVandrelTalkAnswer MakeRefusal(FName NpcId, int32 Attempt, FName Reason, const FString& Detail);
} // namespace VandrelTalk
