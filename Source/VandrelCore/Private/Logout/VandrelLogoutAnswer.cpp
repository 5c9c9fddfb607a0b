/*
 * Builds a logout answer in which time left is non-zero only while counting; other states and
 * negative times carry 0.
 */
#include "VandrelLogoutAnswer.h"

FVandrelLogoutAnswer FVandrelLogoutAnswer::Make(EVandrelLogoutState State, EVandrelLogoutKind Kind,
                                                int32 RemainingMs, FName Reason)
{
	FVandrelLogoutAnswer Answer;
	Answer.State = State;
	Answer.Kind = Kind;
	Answer.RemainingMs = State == EVandrelLogoutState::Counting && RemainingMs > 0 ? RemainingMs : 0;
	Answer.Reason = Reason;
	return Answer;
}
