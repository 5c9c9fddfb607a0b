#pragma once

// The facts one loot open or take is judged on, gathered by the zone's loot
// keeper and read, in this order, by VandrelLoot::RequestReason. The last
// three are read only for a take.

#include "CoreTypes.h"
#include "Records/Record.h"

struct FVandrelLootFacts
{
	bool bAdmitted = false;
	bool bHasPawn = false;
	bool bDead = false;
	bool bCorpseExists = false;
	bool bCorpseExpired = false;
	bool bParticipant = false;  // the player is one of the corpse's participants
	bool bHasReachRow = false;  // the content carries a reach row for looting
	bool bWithinReach = false;  // the player is within that reach of the corpse
	bool bRollOnCorpse = false; // the roll is one of this corpse's rows
	bool bRollTaken = false;
	bool bTakeOnWire = false; // a take of this roll is on its way to the service

	VANDREL_RECORD(FVandrelLootFacts, bAdmitted, bHasPawn, bDead, bCorpseExists, bCorpseExpired, bParticipant,
	               bHasReachRow, bWithinReach, bRollOnCorpse, bRollTaken, bTakeOnWire);
};
