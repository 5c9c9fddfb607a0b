#pragma once

// Small rules of a cast in flight: how long its timer waits, whether a check
// interrupts it, and the set of cast words the zone counts by name.

#include "Containers/Set.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"

namespace VandrelCombat
{
// The delay of a timer for DurationMs: at least one millisecond, so an
// instant act still resolves on a later tick and never inside its request.
// Casts and the zone's crafts share it.
float CastTimerSeconds(int32 DurationMs);

// "interrupted" without a pawn or with a dead one; otherwise, for an
// interruptible cast with a limit above 0, when the distance moved is strictly
// beyond the limit; else null. A cast that cannot be interrupted is judged for
// death and the loss of its pawn only.
const TCHAR* CastInterruptWord(bool bInterruptible, bool bHasPawn, bool bDead, double DistanceMoved,
                               double Limit);

// The word an interrupted cast is answered with.
const TCHAR* InterruptedWord();

// The cast refusal words as a set, built once.
const TSet<FName>& KnownCastReasonSet();
} // namespace VandrelCombat
