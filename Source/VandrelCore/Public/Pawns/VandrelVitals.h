#pragma once

// The arithmetic of a pawn's vitals pools, kept apart from the pawn so that every
// pawn that carries pools judges them alike: how a pool follows a new maximum,
// how much of a hit or a heal lands, what a revive restores, when a cost is paid.
// A pool is sized when its maximum is above 0. Nothing here keeps state.

#include "CoreTypes.h"

namespace VandrelVitals
{
// The current value after the maximum moves from OldMaximum to NewMaximum. Without
// a stat (bHasStat false) the pool is gone: 0. A first sizing fills the pool, an
// unchanged maximum leaves an in-range value bit for bit, an empty pool stays
// empty, and otherwise the pool keeps its share (at most full).
float RescalePool(float Current, float OldMaximum, bool bHasStat, float NewMaximum);

// A hit of Damage taken from Health.
struct FDamageStep
{
	float Applied = 0.f; // at most what Health held; 0 for no damage, a negative one or a corpse
	bool bFatal = false; // this hit emptied the pool
};
FDamageStep ApplyDamage(float& Health, float Damage);

// The damage after the product of the damage-taken modifiers: floor(Product ×
// Damage), or Damage as it came, fractions included, when Product is exactly 1.
float ScaleDamageTaken(float Damage, float Product);

// Heals a living, sized pool by at most what it lacks; returns what landed. Never
// kills, never raises a corpse, never lowers the pool (a NaN heal lands nothing).
float ApplyHeal(float& Health, float MaxHealth, float Amount);

// A pool's value after a revive at Fraction of every pool: full at 1 or more,
// empty for an unsized pool or a Fraction not above 0.
float RevivedValue(float Maximum, double Fraction);

// Pays Amount from Current when it holds that much (a NaN pool never pays), never
// leaving it below 0. False, with nothing paid, for an Amount not above 0.
bool PayFrom(float& Current, int32 Amount);
} // namespace VandrelVitals
