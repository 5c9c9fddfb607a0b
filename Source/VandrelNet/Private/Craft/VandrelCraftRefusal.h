#pragma once

// The player's sentence for character-service's refusal of a craft, built from
// the values its detail object carries beside the word.

#include "Containers/UnrealString.h"
#include "Dom/JsonObject.h"
#include "Templates/SharedPointer.h"

namespace VandrelCraft
{
// The word is matched against the service's twelve craft words ignoring ASCII
// case; a missing or mistyped value of the detail (which may be null) reads as
// empty or 0. Another word is its own sentence; an empty word gives "the
// service refused without a reason".
FString RefusalSentence(const FString& Word, const TSharedPtr<FJsonObject>& Detail);
} // namespace VandrelCraft
