#pragma once

// The action bar's cooldown rules: the fraction a swipe draws, the whole
// seconds of the countdown, the end of a slot's own cooldown, the flash's
// strength, which clock a tile draws, and how the zone's cast answers set the
// clocks. Pure; the HUD's tiles and its capture states share them.

#include "CoreTypes.h"

struct FVandrelCastAnswer;

// One cooldown clock on the world's game time: it runs until EndsAt over a
// length of TotalSeconds. Zero is a clock at rest.
struct FVandrelHudCooldownClock
{
	double EndsAt = 0.0;
	double TotalSeconds = 0.0;
};

// The twelve slots' own clocks and the global one.
struct FVandrelHudCooldownClocks
{
	FVandrelHudCooldownClock Slots[12];
	FVandrelHudCooldownClock Global;
};

// What one tile draws at a moment.
struct FVandrelHudTileCooldown
{
	float Fraction = 0.f;
	int64 DrawnRemainingMs = 0; // of the clock drawn, own or global
	bool bGlobal = false;
};

namespace VandrelHudBar
{
inline constexpr int32 SlotCount = 12;

// floor(X + 0.5), the one rounding of the bottom column's writes.
int32 RoundHalfUp(float X);

// 0 when the total or the remaining time is below 1 ms or the remaining time is
// longer than the total; otherwise Remaining / Total.
float CooldownFraction(int64 RemainingMs, int64 TotalMs);
// Every started second counts: (ms + 999) / 1000; 0 below 1 ms.
int64 CountdownSeconds(int64 RemainingMs);
// True when a clock that had at least 1 ms left now has none.
bool CooldownEnded(int64 PreviousMs, int64 CurrentMs);
// 1 - Elapsed / Length while 0 <= Elapsed < Length, else 0; a length of 0 or
// less gives 0 without dividing.
float FlashAlpha(double ElapsedSeconds, double LengthSeconds);

// The whole milliseconds a clock has left at Now (0 for a clock without a
// total) and its total, both truncated toward zero.
int64 RemainingMs(const FVandrelHudCooldownClock& Clock, double Now);
int64 TotalMs(const FVandrelHudCooldownClock& Clock);

// A filled tile draws the global cooldown when it stands further along than its
// own; an empty tile only ever draws its own.
FVandrelHudTileCooldown TileCooldown(bool bFilled, const FVandrelHudCooldownClock& Own,
                                     const FVandrelHudCooldownClock& Global, double Now);

// Sets the clocks from one cast answer at Now: a Started answer starts the
// slot's cooldown and the global one (a zero clears it), a landing changes
// nothing, and a cooldown refusal moves the end its clock names, keeping a
// known total so the swipe goes on at the proportion the zone reports.
void ApplyAnswer(FVandrelHudCooldownClocks& Clocks, const FVandrelCastAnswer& Answer, double Now);
} // namespace VandrelHudBar
