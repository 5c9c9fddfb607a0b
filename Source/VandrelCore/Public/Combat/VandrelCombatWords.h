#pragma once

// The words a swing or a cast can be refused with and the labels of what came
// of a cast, shared by the zone that answers with them, the metrics page that
// prints one line per word and the interface that words them for the player.
// Each list is in its fixed order, without repeats.

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"

namespace VandrelCombat
{
// The seventeen attack refusal words; a fresh array on every call.
TArray<FName> AttackReasons();

// The twenty-one cast refusal words: a vocabulary, not the order a cast is
// judged in. Built once.
const TArray<FName>& CastReasons();

// landed, refused, interrupted, target_lost. Built once.
const TArray<FName>& CastOutcomeLabels();

// insufficient_stamina, insufficient_focus or insufficient_weave for the pool
// of that name (names ignore case); None for anything else.
FName InsufficientPoolReason(FName CostResource);

// The stat key of a character's damage, "damage".
FName DamageKey();
} // namespace VandrelCombat
