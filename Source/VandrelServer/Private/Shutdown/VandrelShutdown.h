#pragma once

// The rules of the zone's shutdown: whether a world's tear-down walks the
// zone's players, whether the drain waits another step, and the one verdict
// line that says what came of the departures.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"

// The numbers of one shutdown. Counts are the growth over the walk and the
// drain, so an answer to a departure already on the wire counts too.
struct FVandrelShutdownVerdict
{
	int64 ControllersWalked = 0;
	int64 DeparturesSent = 0;
	int64 DeparturesNotSent = 0;
	int64 Recorded = 0;
	int64 Refused = 0;
	int64 Unanswered = 0;
	int64 DeparturesInFlight = 0;
	int64 PositionSavesInFlight = 0;
	double DrainSeconds = 0.0;
	double DrainBoundSeconds = 10.0;

	// Whether the verdict goes at Warning: a shortfall, a refusal, a silence,
	// a departure never sent or left undecided, or controllers none of which
	// was admitted. A periodic save left on the wire alone does not.
	bool ReachesWarning() const;
};

namespace VandrelShutdown
{
inline constexpr double DrainBoundSeconds = 10.0;
inline constexpr float DrainStepSeconds = 0.01f;

// Only the zone's own world, while the process exits, and once.
bool ShouldWalk(bool bOwnWorld, bool bExiting, bool bAlreadyRun);
bool ShouldDrainAgain(int64 Outstanding, double ElapsedSeconds, double BoundSeconds);
FString DescribeVerdict(FName Region, const FVandrelShutdownVerdict& Verdict);
} // namespace VandrelShutdown
