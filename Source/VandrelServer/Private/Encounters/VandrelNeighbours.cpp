/*
 * Turns the neighbours into name and score pairs and leaves the choice, ties and an empty list
 * included, to VandrelNet::PickHighestScore.
 */
#include "VandrelNeighbours.h"

#include "VandrelServiceGlue.h"

namespace VandrelZone
{
FName StrongestNeighbour(const TArray<FVandrelNeighbour>& Neighbours)
{
	TArray<TPair<FName, float>> Scored;
	for (const FVandrelNeighbour& Each : Neighbours)
	{
		Scored.Add({Each.Region, Each.Permeability});
	}
	return VandrelNet::PickHighestScore(Scored);
}
} // namespace VandrelZone
