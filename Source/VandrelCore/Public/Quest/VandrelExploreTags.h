#pragma once

// How an actor placed on the zone's map declares itself an explore point: a
// tag "explore:<slug>" naming the point the explore steps name, and a tag
// "explore_reach_uu:<reach>" with its reach in engine units, one to seven
// decimal digits worth at least 1. Both prefixes are case-sensitive.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"

namespace VandrelQuest
{
// True when the tags make a readable explore point; OutSlug and OutReach then
// hold it and OutReason is empty. False with OutReason empty when the actor
// carries no explore tag at all (it is no explore point; nothing to say), or
// with a lower-case clause without a final stop that the caller appends to its
// own line. A later tag of a kind overrides an earlier one, except that a bare
// "explore:" does not clear a slug already read.
bool ParseExploreTags(const TArray<FName>& Tags, FName& OutSlug, double& OutReach, FString& OutReason);
} // namespace VandrelQuest
