#pragma once

// A saved position that a seat may resume at, and what judging it found.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Math/Vector.h"
#include "UObject/Enum.h"

struct FVandrelResumePoint
{
	FVector Position = FVector::ZeroVector;
	// The region the position was saved in.
	FString Region;
	// The save's time stamp as the service or the zone wrote it.
	FString RecordedAt;
};

// The six verdicts of a resume, in the order the zone counts them; the word of
// each is its metric label ("resumed", "first_join", ...).
VANDREL_ENUM(EVandrelResumeVerdict, uint8, Resumed = 0, FirstJoin = 1, OtherRegion = 2, Unusable = 3,
             NoFloor = 4, InsideGeometry = 5);

namespace VandrelResume
{
inline constexpr int32 VerdictCount = 6;
// "resumed", "first_join", "other_region", "unusable", "no_floor", "inside_geometry".
const TCHAR* VerdictWord(EVandrelResumeVerdict Verdict);
// The floor trace starts this far above the saved point and ends this far below it.
inline constexpr double TraceAbove = 50.0;
inline constexpr double TraceBelow = 500.0;
// A saved point with an axis beyond this magnitude is not a place in any map.
inline constexpr double LargestCoordinate = 1000000.0;
// Between the floor and the bottom of the capsule that stands on it.
inline constexpr double Clearance = 2.0;
} // namespace VandrelResume
