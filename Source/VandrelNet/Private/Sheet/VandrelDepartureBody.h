#pragma once

// The body of a departure and of a periodic position save (POST
// /characters/<id>/departure on character-service): condensed JSON, keys in
// this order:
//   "region_id"  the region in lower case, or null when the region is none
//   "position"   {"x","y","z"} in the engine's units, never rounded, or null
//   "kind"       "periodic_save", in a position save only
// So a departure with neither is exactly {"region_id":null,"position":null}.

#include "Containers/UnrealString.h"
#include "Math/Vector.h"
#include "Misc/Optional.h"
#include "UObject/NameTypes.h"

namespace VandrelCharacterService
{
FString WriteDepartureBody(FName Region, const TOptional<FVector>& Position, bool bIsPeriodic);
} // namespace VandrelCharacterService
