#pragma once

// The facts one wear or take-off is judged on, gathered by the zone's equip
// keeper and read, in this order, by VandrelEquip::RequestReason.

#include "CoreTypes.h"
#include "Records/Record.h"

struct FVandrelEquipFacts
{
	bool bAdmitted = false;      // an admitted character is behind the connection
	bool bDead = false;          // the player's pawn is dead
	bool bInstanceKnown = false; // a wear: one of the bag's stacks; a take-off: one of the worn items
	bool bPending = false;       // a wear or take-off of the same character is already on its way

	VANDREL_RECORD(FVandrelEquipFacts, bAdmitted, bDead, bInstanceKnown, bPending);
};
