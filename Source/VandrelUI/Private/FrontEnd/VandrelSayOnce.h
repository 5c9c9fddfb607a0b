#pragma once

// The test of a line that would repeat and is logged once: once per owning
// object through a flag of the owner's, or once per key (a path, an id) for
// the life of the process through a set. Game thread only.

#include "Containers/Set.h"

namespace VandrelSayOnce
{
// True the first time it is asked with bSaid, which it raises; false after.
inline bool First(bool& bSaid)
{
	const bool bFirst = !bSaid;
	bSaid = true;
	return bFirst;
}

// True the first time it is asked with Key, which Said then holds; false after.
template <typename TKey> bool First(TSet<TKey>& Said, const TKey& Key)
{
	bool bAlready = false;
	Said.Add(Key, &bAlready);
	return !bAlready;
}
} // namespace VandrelSayOnce
