#pragma once

// The body of an experience award (POST /characters/<id>/experience on
// character-service): condensed JSON, keys in this order,
//   {"amount":75,"reason":"kill:myrvarg"}
// the amount a whole number.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"

namespace VandrelCharacterService
{
FString WriteAwardBody(int64 Amount, const FString& Reason);
} // namespace VandrelCharacterService
