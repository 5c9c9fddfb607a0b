#include "VandrelTalkClose.h"

#include <algorithm>

bool VandrelTalkClose::ShouldCloseForDistance(bool bHasPawn, bool bPersonPresent, bool bHasReach,
                                              double Distance, double Reach, double Margin)
{
	if (!bHasPawn || !bHasReach || !(Reach > 0.0))
	{
		return false;
	}
	return !bPersonPresent || Distance > Reach + std::max(Margin, 0.0);
}

bool VandrelTalkClose::ShouldCloseForDeath(bool bHasPawn, bool bPawnDead)
{
	return bHasPawn && bPawnDead;
}
