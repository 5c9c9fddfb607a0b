/*
 * Builds a refused attack result from the caller's values, setting the verdict itself so that
 * callers can't forget it.
 */
#include "VandrelAttackRefusal.h"

namespace VandrelCombat
{
FVandrelAttackResult MakeAttackRefusal(int32 Attempt, FName Reason, const FString& Detail, int32 IntervalMs)
{
	FVandrelAttackResult Result;
	Result.Attempt = Attempt;
	Result.Verdict = EVandrelAttackVerdict::Refused;
	Result.Reason = Reason;
	Result.Detail = Detail;
	Result.IntervalMs = IntervalMs;
	return Result;
}
} // namespace VandrelCombat
