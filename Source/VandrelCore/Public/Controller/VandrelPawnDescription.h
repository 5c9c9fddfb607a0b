#pragma once

// A short text that names a pawn in the player controller's log lines.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "VandrelTargetFacts.h"

class APawn;

namespace VandrelTarget
{
// Kind None: "nothing". A creature: "<object name> (<display name>)", with
// ", dead" inside the brackets when it is dead. A person: "<object name>
// (<display name>)". Any other pawn (Player, Caster): "<object name> (<player
// name>)", where ShownName is its player state's player name, empty when it has
// no player state, which reads "a player". bDead is read for a creature only.
FString DescribePawn(EVandrelTargetKind Kind, const FString& ObjectName, const FString& ShownName,
                     bool bDead);

// The same for a pawn of the world, its kind read from its class; null reads
// "nothing".
FString DescribePawn(const APawn* Pawn);
} // namespace VandrelTarget
