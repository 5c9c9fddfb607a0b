#pragma once

// The hunt's rules: the decision of one frame from its facts, and the lookups
// a hunter makes in its world. Every distance is on the ground plane, in
// single precision, and one exactly at a limit is inside it.

#include "Math/Vector.h"
#include "VandrelHuntRecords.h"

class AActor;
class AController;
class APawn;
class AVandrelCreature;
class UWorld;

namespace VandrelAggression
{
// The phase after this frame, the way to walk, and whether to notice, bite or
// end the chase.
FVandrelHuntDecision DecideHunt(const FVandrelHuntProfile& Profile, const FVandrelHuntSituation& Situation);
// Towards Chased while it is beyond the reach; else a bite when one is due.
void ChaseOrBite(const FVandrelHuntProfile& Profile, const FVandrelHuntSituation& Situation,
                 const FVector& Chased, FVandrelHuntDecision& Decision);
// The unit vector from From to To on the ground plane; zero when they (nearly) meet.
FVector FlatDirection(const FVector& From, const FVector& To);
// The ground distance, in single precision.
float FlatDistance(const FVector& A, const FVector& B);
// A player's own character, alive: a valid AVandrelCharacter controlled by a
// player, with a health maximum and health above 0.
bool IsLiveCharacter(const AActor* Actor);
// The nearest living player's pawn from Location (a later one wins only when
// strictly nearer), with its distance; null when nobody qualifies.
APawn* FindNearestPlayer(UWorld* World, const FVector& Location, float& OutDistance);
// The creature's hunter, if it has one, turns on the pawn of Instigator.
void TurnOnAttackerOf(AVandrelCreature* Creature, AController* Instigator);
} // namespace VandrelAggression
