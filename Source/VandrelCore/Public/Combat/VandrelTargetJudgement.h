#pragma once

// Whether a claimed target may be attacked or cast at, and the player's sentence
// when it may not. The zone judges with these and the client previews and words
// with the same functions, so both always agree.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"
#include "VandrelTargetFacts.h"

namespace VandrelCombat
{
// The first failing target word, in the order of TargetWords, or null when the
// target stands.
const TCHAR* TargetReason(const FVandrelTargetFacts& Facts);

// The range steps of TargetReason alone, on a ground-plane distance from the
// acting pawn to its target (VandrelReach::GroundDistance): too_close when a
// minimum above 0 lies beyond the distance, then out_of_range when the distance
// is not at or below the reach (exactly at the reach stands, a distance that is
// not a number fails); null when the distance stands. The heads-up display's
// range tint judges its slots with this, so a key turns red exactly when the
// zone would refuse the cast for its range.
const TCHAR* RangeReason(float DistanceCentimetres, float MinimumRangeCentimetres, float ReachCentimetres);

// An act's range in metres (an ability row's, a bar slot's) in the centimetres
// the facts carry.
float RangeCentimetres(float Metres);

// The word with which a target held since a timed act began fails at its
// deadline, or null. Kind against intent, the minimum range and the arc are not
// judged again.
const TCHAR* HeldTargetReason(const FVandrelTargetFacts& Facts);

// True when the claim stands on every fact but sight and is not the caster: the
// only claims worth the cost of a sight trace.
bool IsTargetValid(const FVandrelTargetFacts& Facts);

// The seven target words in the order they are judged; built once.
const TArray<FName>& TargetWords();

// The player's sentence for a target word (ASCII letter case ignored), with
// distances in metres to one decimal; empty for any other word or none.
FString TargetRefusalText(const TCHAR* Word, const FVandrelTargetFacts& Facts, const FString& TargetName,
                          const FString& ActName);

// "your target is gone", shared by every caller; it names nobody.
const FString& TargetGoneText();
} // namespace VandrelCombat
