#pragma once

// The rules of the periodic position save: the effective interval on the
// pump's clock, how many slots it spreads the players over, each character's
// phase inside it, the verdict for one controller on one pass, and which
// answer moves the point a player's movement is measured from.
//
// A character's phase comes from the engine's case-insensitive CRC of its id
// (its old, most-significant-bit-first table), so that zones of every build
// spread one character the same way and an id's letter case never moves it.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Math/Vector.h"
#include "VandrelServiceGlue.h"

enum class EVandrelPositionSaveVerdict : uint8
{
	NotDue = 0,
	FirstSample = 1,
	NoPosition = 2,
	Unmoved = 3,
	Write = 4,
};

// What the save keeps of one admitted controller.
struct FVandrelZonePositionSample
{
	// Monotonic seconds at which the controller is next due.
	double DueAtSeconds = 0.0;
	// The last position character-service recorded for it.
	FVector Baseline = FVector::ZeroVector;
	bool bHasBaseline = false;
};

namespace VandrelPositionSave
{
inline constexpr int32 VerdictCount = 5;
// The pump's tick, and how far a player moves before it is written again.
inline constexpr float TickSeconds = 15.0f;
inline constexpr double MovementThreshold = 50.0;

// Interval rounded up to whole ticks (single precision); 0 unless both are above 0.
float RoundUpToTicks(float Interval, float Tick);
// Whole ticks in Interval, at least 1; 0 unless both are above 0.
int32 SlotsPerInterval(float Interval, float Tick);
// The engine's case-insensitive CRC of Text (UTF-16 units, no terminator).
uint32 CaseInsensitiveCrc(const FString& Text);
// CharacterId's phase in [0, Interval); 0 when Interval is not above 0.
float PhaseSeconds(const FString& CharacterId, float Interval);
// The first rule that holds: untracked FirstSample, not due NotDue, no
// position NoPosition, no baseline Write, then Write when moved at least
// Threshold, else Unmoved.
EVandrelPositionSaveVerdict Judge(bool bTracked, bool bDue, bool bReadable, bool bHasBaseline, double Moved,
                                  double Threshold);
// Only a recorded save confirms its position.
bool ShouldAdvanceBaseline(EVandrelWriteVerdict Answer);
} // namespace VandrelPositionSave
