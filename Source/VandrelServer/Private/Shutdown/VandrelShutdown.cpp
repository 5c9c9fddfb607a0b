/*
 * Decides when the zone's shutdown runs, how long its drain goes on and how its outcome is worded.
 * These are plain functions of their arguments, with no state of their own. ShutDownZone asks
 * ShouldWalk first, then ShouldDrainAgain before each tick, and fills the verdict once the loop
 * has ended. DescribeVerdict makes the line and ReachesWarning picks its level.
 */
#include "VandrelShutdown.h"

bool FVandrelShutdownVerdict::ReachesWarning() const
{
	// Three controllers walked with 0 sent and 0 not sent is a Warning, while an empty zone with 0
	// walked stays at Log. Outstanding position saves do not raise the level.
	return Recorded < DeparturesSent || Refused > 0 || Unanswered > 0 || DeparturesNotSent > 0 ||
	       DeparturesInFlight > 0 || (ControllersWalked > 0 && DeparturesSent + DeparturesNotSent == 0);
}

namespace VandrelShutdown
{
// A world torn down while the process keeps running gives false, and bAlreadyRun stops a second
// walk from sending the departures again.
bool ShouldWalk(bool bOwnWorld, bool bExiting, bool bAlreadyRun)
{
	return bOwnWorld && bExiting && !bAlreadyRun;
}

// The bound is tested only between ticks, so one slow tick can overrun it. With nothing
// outstanding at the start the loop never runs and the drain reads 0.00s.
bool ShouldDrainAgain(int64 Outstanding, double ElapsedSeconds, double BoundSeconds)
{
	return Outstanding >= 1 && ElapsedSeconds < BoundSeconds;
}

FString DescribeVerdict(FName Region, const FVandrelShutdownVerdict& V)
{
	const auto Wide = [](int64 Value) { return static_cast<long long>(Value); };
	// The admitted figure is sent plus not sent, since the verdict has no count of its own for it.
	FString Line = FString::Printf(TEXT("zone %s: stopping. %lld player controller(s) walked, %lld of them "
	                                    "admitted; %lld departure(s) sent "
	                                    "and %lld not sent; after %.2fs of draining the service had recorded "
	                                    "%lld, refused %lld and left %lld "
	                                    "unanswered, with %lld still in flight"),
	                               *Region.ToString(), Wide(V.ControllersWalked),
	                               Wide(V.DeparturesSent + V.DeparturesNotSent), Wide(V.DeparturesSent),
	                               Wide(V.DeparturesNotSent), V.DrainSeconds, Wide(V.Recorded),
	                               Wide(V.Refused), Wide(V.Unanswered), Wide(V.DeparturesInFlight));
	if (V.ControllersWalked >= 1 && V.DeparturesSent + V.DeparturesNotSent == 0)
	{
		Line += FString::Printf(
		    TEXT("; NONE of those %lld controller(s) was recognised as an admitted player, which is not the "
		         "same "
		         "thing as an empty zone -- look for -allowunticketed, a PlayerState that is not an "
		         "AVandrelPlayerState, or an admission flag that stopped being set"),
		    Wide(V.ControllersWalked));
	}
	if (V.DeparturesNotSent > 0)
	{
		Line += FString::Printf(TEXT("; %lld never left this process (the Warning above each names which of "
		                             "the four causes it was)"),
		                        Wide(V.DeparturesNotSent));
	}
	// The loop stops with work outstanding only once the bound is reached, so a departure still in
	// flight here means the time ran out.
	if (V.DeparturesInFlight > 0)
	{
		Line += FString::Printf(
		    TEXT("; the %.0fs drain bound expired with %lld departure(s) outstanding, so those "
		         "positions may or may not have been recorded and this process will not find "
		         "out"),
		    V.DrainBoundSeconds, Wide(V.DeparturesInFlight));
	}
	if (V.PositionSavesInFlight > 0)
	{
		Line += FString::Printf(TEXT("; %lld periodic position save(s) were also still outstanding, which "
		                             "the drain waits for and this "
		                             "verdict does not judge -- each of those characters has a departure in "
		                             "the numbers above carrying "
		                             "a newer position"),
		                        Wide(V.PositionSavesInFlight));
	}
	// With 5 sent, 3 recorded and 0 in flight the line says 2 of the 5 were not recorded; with 1
	// in flight it adds that 1 is undecided.
	if (V.Recorded < V.DeparturesSent)
	{
		if (V.DeparturesInFlight == 0)
		{
			Line += FString::Printf(
			    TEXT("; %lld of the %lld sent were not recorded and nothing was left outstanding, so the "
			         "service "
			         "answered or failed to answer and a longer wait would not have helped -- read the "
			         "refused and "
			         "unanswered counts above and the sheet client's line for each character"),
			    Wide(V.DeparturesSent - V.Recorded), Wide(V.DeparturesSent));
		}
		else
		{
			Line += FString::Printf(
			    TEXT("; %lld of the %lld sent were not recorded, of which the %lld above are "
			         "merely undecided"),
			    Wide(V.DeparturesSent - V.Recorded), Wide(V.DeparturesSent), Wide(V.DeparturesInFlight));
		}
	}
	return Line;
}
} // namespace VandrelShutdown
