#pragma once

// What the game mode keeps for talk, quest acts and the journal: one attempt
// counter per player that every press at a person, quest act and choice
// raises (not cleared at logout); the acts and refusals counted for the
// metrics page; the numbering of each player's journal reads, so that an
// older read arriving last never overwrites a newer journal; and the flag of
// the reach row, which counters share with people.
//
// Game thread only.

#include "CoreTypes.h"
#include "VandrelBagReadOrder.h"
#include "VandrelZoneKeys.h"

struct FVandrelTalkState
{
	TVandrelPlayerMap<int32> TalkAttempts;
	int64 TalkActs[5] = {}; // greet, accept, mark, complete, not_sent
	FVandrelWordCounts TalkRefusals;
	TVandrelPlayerMap<FVandrelBagReadOrder> JournalReadOrders;
	int64 JournalReadsNotSent = 0;
	int64 QuestCopperOwed = 0;
	// Said once for presses at a person and at a counter alike.
	bool bSaidNoTalkReach = false;

	// The number the next journal read of Controller goes under, and its record once sent.
	int64 NextJournalRead(const FVandrelPlayerKey& Controller) const
	{
		const FVandrelBagReadOrder* Order = JournalReadOrders.Find(Controller);
		return (Order != nullptr ? Order->Sent : 0) + 1;
	}
	void NoteJournalReadSent(const FVandrelPlayerKey& Controller, int64 Sequence)
	{
		JournalReadOrders.FindOrAdd(Controller).Sent = Sequence;
	}
	// A leaving player's journal numbering (its attempts stay, matching nobody).
	void Forget(const FVandrelPlayerKey& Controller) { JournalReadOrders.Remove(Controller); }
	int32 NumPlayerRecords() const { return JournalReadOrders.Num(); }
};
