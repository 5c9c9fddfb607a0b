/*
 * Pure decisions for the game mode's chat, which hold no state: which membership step a refusal
 * calls for, and whether an arrival line waits for history.
 */
#include "VandrelZoneChat.h"

namespace VandrelZoneChat
{
EVandrelChatMembershipStep MembershipStepFor(FName Word, bool bZoneLine, bool bZoneChannelKnown)
{
	if (Word == FName(TEXT("channel_answered")))
	{
		return EVandrelChatMembershipStep::JoinZone;
	}
	if (Word == FName(TEXT("not_in_channel")))
	{
		return bZoneLine && bZoneChannelKnown ? EVandrelChatMembershipStep::JoinZone
		                                      : EVandrelChatMembershipStep::ReadChannelList;
	}
	if (Word == FName(TEXT("no_such_channel")) && bZoneLine)
	{
		return EVandrelChatMembershipStep::ForgetZoneChannel;
	}
	return EVandrelChatMembershipStep::Nothing;
}

bool ArrivalWaits(bool bZoneChannelKnown, int32 HistoryLines)
{
	// With no channel or 0 lines, no zone history would follow to wait for.
	return bZoneChannelKnown && HistoryLines > 0;
}
} // namespace VandrelZoneChat
