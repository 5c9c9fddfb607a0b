#pragma once

// What the game mode keeps of the seat's reads after the join: each player's
// bar (its loadout, which a cast takes every number from), the numbering of
// its bag reads, the stats version its next sheet read must reach, and the
// counters and said-once flags of the sheet, bag and bar reads.
//
// Game thread only.

#include "CoreTypes.h"
#include "GameFramework/PlayerController.h"
#include "VandrelBagReadOrder.h"
#include "VandrelLoadout.h"
#include "VandrelZoneKeys.h"

struct FVandrelSeatState
{
	// Each controller's bar as read after the join.
	TVandrelPlayerMap<FVandrelLoadout> Loadouts;
	// Bag reads numbered per player, so that an older answer never overwrites a newer bag.
	TVandrelPlayerMap<FVandrelBagReadOrder> BagReadOrders;
	// The stats version an equip reported, which the next sheet read must reach.
	TVandrelPlayerMap<int64> SheetVersionFloor;

	// Counters the metrics page reads; they only grow.
	int64 StatsApplied = 0;
	int64 StatsMissing = 0;
	int64 BagReadsNotSent = 0;
	int64 BarReadsNotSent = 0;

	// The sheets' experience path.
	bool bSaidNoSheetExperience = false;
	bool bSaidNoCurve = false;

	// The loadout read at seating; null before it came or after the player left.
	const FVandrelLoadout* FindLoadout(APlayerController* Controller) const
	{
		return Loadouts.Find(FVandrelPlayerKey(Controller));
	}

	// A leaving player's records.
	void Forget(const FVandrelPlayerKey& Controller)
	{
		SheetVersionFloor.Remove(Controller);
		BagReadOrders.Remove(Controller);
		Loadouts.Remove(Controller);
	}
	int32 NumPlayerRecords() const { return Loadouts.Num() + SheetVersionFloor.Num() + BagReadOrders.Num(); }
};
