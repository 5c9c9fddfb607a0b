#pragma once

// The rule a running craft is judged by at every check and once more when its
// time has run: the crafter must keep a body in the world, stay alive and stay
// where the craft began. It is the cast's rule without the cast's switch: every
// craft is judged for movement, measured in three dimensions (a jump counts).
// The delay a craft's timer waits is the cast's floor,
// VandrelCombat::CastTimerSeconds.

#include "CoreTypes.h"

namespace VandrelZone
{
// "interrupted" without a pawn or with a dead one, and when Limit is above 0
// and Moved strictly beyond it; else null. A limit of 0 or less judges no
// movement at all.
const TCHAR* CraftInterruptWord(bool bHasPawn, bool bDead, double Moved, double Limit);
} // namespace VandrelZone
