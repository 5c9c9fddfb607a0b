#pragma once

// The effect keys an ability row may carry and what this build does with
// each: applies it when a cast lands, carries and counts it, or refuses every
// cast of an ability that carries it. A key outside the vocabulary refuses the
// cast too and is counted as unknown_to_this_build.

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "UObject/Enum.h"
#include "UObject/NameTypes.h"
#include "VandrelAbility.h"

enum class EVandrelEffectKeyPolicy : uint8
{
	Interpreted = 0,
	Counted = 1,
	Refused = 2,
	Unknown = 3,
};
VANDREL_ENUM_NAMES(EVandrelEffectKeyPolicy, Interpreted, Counted, Refused, Unknown);

namespace VandrelAbility
{
// The fifteen keys of the vocabulary in their order. Built once.
const TArray<FName>& KnownEffectKeys();

// The fifteen keys, then unknown_to_this_build and redirect_no_neighbour: the
// labels of the zone's effect-key counters. Built once.
const TArray<FName>& EffectKeyLabels();

// What this build does with Key.
EVandrelEffectKeyPolicy EffectKeyPolicy(FName Key);

// The keys of the row's numbers, then of its flags, then of its words, each
// map in its own order.
TArray<FName> EffectKeysOf(const FVandrelAbility& Ability);
} // namespace VandrelAbility
