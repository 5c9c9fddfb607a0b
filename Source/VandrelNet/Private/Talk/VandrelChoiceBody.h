#pragma once

// The body of a choice post (POST /characters/<id>/choices on
// character-service): condensed JSON with exactly these keys in this order,
//   {"choice_id":"choice_fixture","option_id":"opt_first"}
// a name that is none written as "".

#include "Containers/UnrealString.h"
#include "UObject/NameTypes.h"

namespace VandrelCharacterService
{
FString WriteChoiceBody(FName ChoiceId, FName OptionId);
} // namespace VandrelCharacterService
