#pragma once

// The facts one gather press is judged on, gathered by the zone's gather keeper
// and read, in this order, by VandrelGather::RequestReason.

#include "CoreTypes.h"
#include "Records/Record.h"

struct FVandrelGatherFacts
{
	bool bAdmitted = false;      // the player state carries a non-empty character id
	bool bHasPawn = false;       // the controller possesses a character pawn
	bool bDead = false;          // the pawn's maximum health is positive and its health at or below zero
	bool bNodeFound = false;     // a live gather node of this world with a node id and an item from its tag
	bool bHasReachRow = false;   // the balance number gather_reach_uu exists and is positive
	bool bHasRespawnRow = false; // the balance number gather_respawn_seconds exists and is positive
	bool bWithinReach = false;   // the pawn is within gather_reach_uu of the node (VandrelReach::IsWithin)
	bool bSpent = false;         // the node is not ready at the current zone time
	bool bInFlight = false;      // a gather of this node was sent and is not answered yet

	VANDREL_RECORD(FVandrelGatherFacts, bAdmitted, bHasPawn, bDead, bNodeFound, bHasReachRow, bHasRespawnRow,
	               bWithinReach, bSpent, bInFlight);
};
