#pragma once

// The zone's "said once" warnings. A fault that stands for as long as the
// bundle or the build does (a missing row, a client a listen host lacks) would
// otherwise write its line at every request. Each feature keeps one flag per
// such warning in its own state (false until said, never reset, so a line is
// said once in the game mode's life) and raises it only through these.
//
// Game thread only.

#include "Containers/Set.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"

namespace VandrelZone
{
// True the first time only, when bSaid is raised: the caller then writes its line.
inline bool SayOnce(bool& bSaid)
{
	const bool bFirst = !bSaid;
	bSaid = true;
	return bFirst;
}

// The same for a warning said once per key (a creature id, an ability, a pool).
template <typename KeyType> bool SayOnceFor(TSet<KeyType>& Said, const KeyType& Key)
{
	bool bAlreadySaid = false;
	Said.Add(Key, &bAlreadySaid);
	return !bAlreadySaid;
}

// A fault that may recur at every act: Line at Warning the first time, saying
// that the next are Verbose, and at Verbose after.
void SayWarningOnceThenVerbose(bool& bSaid, const FString& Line);
// The same at Error the first time.
void SayErrorOnceThenVerbose(bool& bSaid, const FString& Line);
} // namespace VandrelZone
