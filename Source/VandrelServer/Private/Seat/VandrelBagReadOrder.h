#pragma once

// The numbering of one player's bag reads: the last read sent and the last
// one whose bag was applied, so that an answer older than the bag the player
// state holds is dropped instead of written over it.

#include "CoreTypes.h"

struct FVandrelBagReadOrder
{
	int64 Sent = 0;
	int64 Applied = 0;
};
