/*
 * Builds a cast refusal by copying the caller's values into a fresh answer; neither the reason nor
 * the remaining time is checked or clamped here.
 */
#include "VandrelCastAnswer.h"

FVandrelCastAnswer FVandrelCastAnswer::Refusal(int32 Attempt, int32 SlotNo, FName AbilityId,
                                               const FString& Name, FName Reason, const FString& Detail,
                                               int32 RemainingMs)
{
	FVandrelCastAnswer Answer;
	Answer.Attempt = Attempt;
	Answer.SlotNo = SlotNo;
	Answer.AbilityId = AbilityId;
	Answer.Name = Name;
	Answer.Reason = Reason;
	Answer.Detail = Detail;
	Answer.RemainingMs = RemainingMs;
	return Answer;
}
