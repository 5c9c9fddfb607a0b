#pragma once

// Two small rules of the zone's creature spawning: the tag a spawned creature
// carries for its definition, and a whole number drawn from a seeded stream.

#include "CoreTypes.h"
#include "Math/RandomStream.h"
#include "UObject/NameTypes.h"

namespace VandrelCreatures
{
// "spawn:" followed by the definition id.
FName SpawnTag(FName DefinitionId);

// A draw in [Lower, Upper], both ends included, with Lower raised to 1 first.
// An upper bound below the (raised) lower bound gives the lower bound and
// leaves the stream where it was; otherwise the stream advances once.
int32 DrawInRange(int32 Lower, int32 Upper, FRandomStream& Stream);
} // namespace VandrelCreatures
