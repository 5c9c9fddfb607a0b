/*
 * Picks the first view of a conversation by testing the answer's parts in order, with the list as
 * the fallback.
 */
#include "VandrelTalkFrame.h"

#include "VandrelTalkAnswer.h"

namespace VandrelTalkFrame
{
EVandrelTalkOpening Opening(const FVandrelTalkAnswer& Answer)
{
	if (!Answer.Choice.Options.IsEmpty() || !Answer.LeadLines.IsEmpty() || Answer.bActed)
	{
		return EVandrelTalkOpening::List;
	}
	if (Answer.Entries.Num() == 1 && Answer.VendorId.IsNone())
	{
		return EVandrelTalkOpening::QuestPage;
	}
	// An offer keeps the conversation on the list, because opening at the counter would pass it
	// over.
	if (Answer.Entries.IsEmpty() && !Answer.VendorId.IsNone() && Answer.Offer == EVandrelTalkOffer::None)
	{
		return EVandrelTalkOpening::Merchant;
	}
	return EVandrelTalkOpening::List;
}
} // namespace VandrelTalkFrame
