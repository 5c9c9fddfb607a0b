#pragma once

// The zone's chat record of one seat, and the two small rules of chat
// membership: what to do about a line social-service refused for a
// membership reason, and whether an arriving player's own arrival line waits
// for the zone channel's history.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"

struct FVandrelChatSeat
{
	// The guild channel of the last channel list read; empty when none is known.
	FString GuildChannelId;
	// The zone channel's history has been relayed to this seat.
	bool bZoneHistoryGiven = false;
	// Monotonic seconds before which a new line is refused too_fast.
	double NextLineAt = 0.0;
};

enum class EVandrelChatMembershipStep : uint8
{
	Nothing = 0,
	JoinZone = 1,
	ReadChannelList = 2,
	ForgetZoneChannel = 3,
};

namespace VandrelZoneChat
{
// channel_answered joins the zone channel; not_in_channel joins it on a zone
// line while it is known and reads the list otherwise; no_such_channel on a
// zone line forgets it; every other word, and no_such_channel on a guild or
// whisper line, does nothing. Words ignore letter case.
EVandrelChatMembershipStep MembershipStepFor(FName Word, bool bZoneLine, bool bZoneChannelKnown);
// The arrival line waits for the history exactly when the zone channel is
// known and history is relayed at all.
bool ArrivalWaits(bool bZoneChannelKnown, int32 HistoryLines);
} // namespace VandrelZoneChat
