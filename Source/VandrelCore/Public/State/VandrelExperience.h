#pragma once

// The character's experience as the player state replicates it, and the
// experience curve it is measured on. The level is the service's; the curve only
// says where the present level began and where the next one begins.

#include "CoreTypes.h"
#include "Records/Record.h"

struct FVandrelExperience
{
	int64 Total = 0; // never below 0
	int32 Level = 0;
	int64 LevelFloor = 0;  // the total at which the present level began
	int64 NextLevelAt = 0; // the total at which the next level begins; 0 at the cap
	bool bAtCap = false;
	int32 Version = 0; // how many times the player state has stored it

	// The snapshot of Total at Level. Without a known curve (bCurveKnown false, a
	// cap below 1, or an exponent that is not a finite number above 0) both floors
	// stay 0 and the level is not at the cap. Version is always 0: the player
	// state numbers what it stores.
	static FVandrelExperience FromTotal(int64 Total, int32 Level, bool bCurveKnown, double Exponent,
	                                    int32 LevelCap);

	VANDREL_RECORD(FVandrelExperience, Total, Level, LevelFloor, NextLevelAt, bAtCap, Version);
};

namespace VandrelExperience
{
// 100 x (Level - 1)^Exponent, truncated toward zero; 0 for level 1 or less.
// A floor past the int64 range is held at its largest value.
int64 LevelFloor(int32 Level, double Exponent);
} // namespace VandrelExperience
