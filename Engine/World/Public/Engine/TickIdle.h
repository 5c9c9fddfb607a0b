#pragma once

#include "CoreTypes.h"

struct FTickFunction;

namespace Vandrel::World
{
// An owner's word that a tick function's tick would return at once (a mesh
// with nothing to animate, a creature whose behaviour does not run in its
// tick). A world's frame passes over an idle function as over a disabled one
// (its interval does not count) without touching the owner's memory, which a
// zone of thousands of such ticks would otherwise fetch every frame only to
// return. It stays enabled and in its place: what waits on it keeps its order,
// and one woken by an earlier tick of a frame runs in its place. Setting what
// it already is changes nothing.
void SetTickIdle(FTickFunction& Function, bool bIdle);
bool IsTickIdle(const FTickFunction& Function);
// Counts every change of any function's idleness.
uint64 GetTickIdleChanges();
} // namespace Vandrel::World
