#pragma once

// What the zone's logout flow reads from and does to a player's pawn: whether
// it lives, whether it falls, whether it moved or jumped while a leave counts,
// and stopping it when the connection closes. Any pawn that is no character
// lives, stands and never falls. Game thread only.

#include "Containers/UnrealString.h"
#include "UObject/NameTypes.h"

class APawn;
class UWorld;

namespace VandrelLogout
{
// False only for a character with a sized health pool that is empty.
bool IsPawnAlive(const APawn* Pawn);
// A character whose movement is falling.
bool IsPawnFalling(const APawn* Pawn);
// The break word of a character's movement this frame (moved: an input
// acceleration beyond 0.0001 on any axis; jumped: off the ground and not
// already falling at the press), or the empty name.
FName WatchWord(const APawn* Pawn, bool bFallingAtPress);
// Releases a character's jump and stops its movement.
void StopPawn(APawn* Pawn);
// The latest process-clock time CharacterId hit a creature of World that is
// still alive (its damage record), or -1: none, no world or an empty id. A dead
// creature's fight is over, so its records no longer hold a player in combat.
double LastHitGivenAt(const UWorld* World, const FString& CharacterId);
} // namespace VandrelLogout
