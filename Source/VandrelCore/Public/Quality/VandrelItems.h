#pragma once

// How an item's quality rank is taken where one is needed.

#include "CoreTypes.h"

namespace VandrelItems
{
// The rank, or 1 below 1: a quality of 0 or below is shown and priced as rank 1.
inline int32 AtLeastOne(int32 Rank)
{
	return Rank < 1 ? 1 : Rank;
}
} // namespace VandrelItems
