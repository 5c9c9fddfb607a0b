#include "VandrelTalkClose.h"
#include "VandrelReach.h"

#include <algorithm>

bool VandrelTalkClose::ShouldCloseForDistance(bool bHasPawn, bool bPersonPresent, bool bHasReach,
                                              double Distance, double Reach, double Margin)
{
	if (!bHasPawn || !bHasReach || !(Reach > 0.0))
	{
		return false;
	}
	// The zone's talk reach, widened by the margin so that the frame does not
	// close on a step back and forth across it.
	return !bPersonPresent || !VandrelReach::IsDistanceWithin(Distance, Reach + std::max(Margin, 0.0));
}

bool VandrelTalkClose::ShouldCloseForDeath(bool bHasPawn, bool bPawnDead)
{
	return bHasPawn && bPawnDead;
}
