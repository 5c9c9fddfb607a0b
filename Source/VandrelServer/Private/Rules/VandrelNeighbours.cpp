/*
 * Picks the region with the highest Permeability; the first of equals wins, and an empty list
 * gives NAME_None.
 */
#include "VandrelNeighbours.h"

namespace VandrelZone
{
FName StrongestNeighbour(const TArray<FVandrelNeighbour>& Neighbours)
{
	const FVandrelNeighbour* Best = nullptr;
	for (const FVandrelNeighbour& Each : Neighbours)
	{
		if (Best == nullptr || Each.Permeability > Best->Permeability)
		{
			Best = &Each;
		}
	}
	return Best != nullptr ? Best->Region : NAME_None;
}
} // namespace VandrelZone
