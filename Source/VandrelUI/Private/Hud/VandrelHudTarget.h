#pragma once

// The target frame's words and the range tint's judgement of one slot. Pure
// but for IsFriendOf, which reads two pawns' player states and the people
// catalogue: the HUD says beforehand, with the zone's own reach, what the zone
// will answer.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"

class APawn;
class UVandrelContentClient;

namespace VandrelHudTarget
{
// "Level %d" from level 1; empty below.
FString PlateLevelWords(int32 Level);
// "Dead" for a dead target, else its plate's level words.
FString TargetLevelWords(bool bDead, int32 Level);
// Only "enemy" and "ally" abilities with a selection their kind allows and a
// reach above 0 are judged, by the zone's own range steps of a cast
// (VandrelCombat::RangeReason): out of range below the minimum (when there is
// one) or beyond the reach. Exactly at the reach is in range. The distance is
// the ground-plane one (VandrelReach::GroundDistance) in centimetres, the
// ranges in metres.
bool IsSlotOutOfRange(FName TargetKind, bool bHasSelection, bool bKindAllows, double DistanceCm,
                      float MinRangeM, float RangeM);
// Both pawns played by game player states of one people, or of peoples the
// catalogue puts on one side (faction ids equal as text, the own not empty):
// the zone's side comparison (VandrelCombat::CompareSides) of the two.
bool IsFriendOf(const APawn* Own, const APawn* Other, const UVandrelContentClient* Content);
} // namespace VandrelHudTarget
