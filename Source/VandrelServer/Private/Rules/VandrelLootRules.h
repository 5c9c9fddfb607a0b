#pragma once

// Small rules of a corpse's loot: the seconds a corpse has left, and the one
// take key a roll keeps for every take and re-take of it.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Templates/Function.h"

namespace VandrelLoot
{
// The ceiling of EndTime - Now (both seconds of the zone's clock); 0 once the
// end has come; beyond int32's range it stops at its largest value.
int32 SecondsLeft(double EndTime, double Now);

// The take key of Roll: made by Builder once, when the roll has none, and kept;
// the roll is marked as taking (Roll.BeginTaking()) and OutKey is a copy of
// the stored key. RollType carries an FString TakeKey and BeginTaking().
template <typename RollType>
void ResolveLazyString(RollType& Roll, TFunctionRef<FString()> Builder, FString& OutKey)
{
	if (Roll.TakeKey.IsEmpty())
	{
		Roll.TakeKey = Builder();
	}
	Roll.BeginTaking();
	OutKey = Roll.TakeKey;
}
} // namespace VandrelLoot
