/*
 * Two plain rules: a requester without a net connection sees every claim, and a soft pick is
 * adopted only into an empty selection.
 */
#include "VandrelTargetClaim.h"

namespace VandrelTarget
{
bool IsClaimSeenByRequester(bool bHasNetConnection, bool bConnectionHoldsPawnChannel)
{
	return !bHasNetConnection || bConnectionHoldsPawnChannel;
}

bool ShouldAdoptSoftTarget(bool bSelectionEmpty, bool bAnswerWasSoftPick, bool bAnswerNamesTarget,
                           bool bAnswerOpensAct)
{
	return bSelectionEmpty && bAnswerWasSoftPick && bAnswerNamesTarget && bAnswerOpensAct;
}
} // namespace VandrelTarget
