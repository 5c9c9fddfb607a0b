#pragma once

// Small rules of a corpse's loot: the seconds a corpse has left, the back-off
// of a row's retried messages, and the one take key a roll keeps for every
// take and re-take of it.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Templates/Function.h"

namespace VandrelLoot
{
// The ceiling of EndTime - Now (both seconds of the zone's clock); 0 once the
// end has come; beyond int32's range it stops at its largest value.
int32 SecondsLeft(double EndTime, double Now);

// The wait before a row's next try after Sent tries of one message: 1 s after
// one, doubling to 16 s from the fifth on (0 or fewer tries count as one).
double RetryDelaySeconds(int32 Sent);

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
