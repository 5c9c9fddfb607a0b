#pragma once

// How Tab and Shift-Tab walk through the creatures around the player: which are
// eligible, their order, and the cycle each press advances. The player controller
// builds the candidates and holds the cycle; nothing here reads the world.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Records/Record.h"

// One creature as Tab sees it.
struct FVandrelTabCandidate
{
	int32 Id = 0; // the pawn's engine object index; 0 is never a candidate
	bool bAlive = false;
	double DistanceCentimetres = 0.0; // on the ground plane, from the player's pawn
	bool bOnScreen = false;
	bool bInSight = false;    // traced only for living, on-screen candidates within range
	double ScreenAngle = 0.0; // 0 at the screen centre, 90 at a viewport corner, 180 off screen
	FString Name;             // the pawn's engine object name

	VANDREL_RECORD(FVandrelTabCandidate, Id, bAlive, DistanceCentimetres, bOnScreen, bInSight, ScreenAngle,
	               Name);
};

// One player's Tab cycle. The controller resets it to empty and -1 when its
// selection vanishes from the world.
struct FVandrelTabCycle
{
	TArray<int32> VisitedIds;       // answered in this cycle, in order; may begin with the starting selection
	double LastPressSeconds = -1.0; // -1 when there was no press

	VANDREL_RECORD(FVandrelTabCycle, VisitedIds, LastPressSeconds);
};

namespace VandrelTarget
{
// Tab order: the lower whole-metre band first, then the smaller screen angle, then
// the name ignoring ASCII letter case, then the smaller id (unsigned).
bool IsTabCandidateBefore(const FVandrelTabCandidate& A, const FVandrelTabCandidate& B);

// The candidates with an id, alive, on screen, in sight and within the range
// (exactly at the range is kept), in Tab order.
TArray<FVandrelTabCandidate> EligibleTabCandidates(const TArray<FVandrelTabCandidate>& Candidates,
                                                   double RangeCentimetres);

// One Tab press: the id to select next, or 0 when the selection is to stay.
// CurrentId is the selected pawn's object index (0 for none). The cycle restarts
// when more than ResetSeconds passed since the last press; Cycle is updated in
// place.
int32 NextTabTarget(const TArray<FVandrelTabCandidate>& Candidates, int32 CurrentId, bool bBackwards,
                    double NowSeconds, double RangeCentimetres, double ResetSeconds, FVandrelTabCycle& Cycle);
} // namespace VandrelTarget
