#pragma once

// What the game mode keeps for the settlement queue: the claims of recorded
// acts in the order they were queued (each re-sent under its own key until
// economy-service answers it), the sends by operation (vendor_sell,
// vendor_buy, craft, quest_complete) and result (recorded, replayed, refused,
// unanswered, not_sent), those given up, and the one said-once flag that
// craft answers and quest completions share when an answer carries no
// mutation id to settle.
//
// Game thread only.

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "VandrelPendingSettlement.h"

struct FVandrelSettlementState
{
	TArray<FVandrelPendingSettlement> PendingSettlements;
	int64 Settlements[4][5] = {};
	int64 SettlementsGivenUp = 0;
	bool bSaidNoMutationId = false;

	const TArray<FVandrelPendingSettlement>& GetPendingSettlements() const { return PendingSettlements; }
	int64 SettlementsInFlight() const
	{
		int64 InFlight = 0;
		for (const FVandrelPendingSettlement& Entry : PendingSettlements)
		{
			InFlight += Entry.bInFlight ? 1 : 0;
		}
		return InFlight;
	}
};
