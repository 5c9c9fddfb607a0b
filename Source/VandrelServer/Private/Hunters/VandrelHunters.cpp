/*
 * Hands both registry calls to static functions of the hunter component, giving metrics a page
 * only while counters exist.
 */
#include "VandrelHunters.h"

#include "VandrelHunterComponent.h"

void FVandrelHunters::Offer(AVandrelCreature* Creature)
{
	UVandrelHunterComponent::ReadHuntProfile(*this, Creature);
}

void FVandrelHunters::WriteMetrics(FString& Page, const FString& Region) const
{
	if (Stats)
	{
		UVandrelHunterComponent::WriteMetrics(Page, Region, *Stats);
	}
}
