#pragma once

// The zone's word on a logout or an exit, at every step of the countdown.

#include "CoreTypes.h"
#include "Records/Record.h"
#include "UObject/Enum.h"
#include "UObject/NameTypes.h"

enum class EVandrelLogoutKind : uint8
{
	Logout = 0,
	Exit = 1,
};
VANDREL_ENUM_NAMES(EVandrelLogoutKind, Logout, Exit);

enum class EVandrelLogoutState : uint8
{
	Refused = 0,
	Counting = 1,
	Finished = 2,
	Cancelled = 3,
};
VANDREL_ENUM_NAMES(EVandrelLogoutState, Refused, Counting, Finished, Cancelled);

struct FVandrelLogoutAnswer
{
	EVandrelLogoutState State = EVandrelLogoutState::Refused;
	EVandrelLogoutKind Kind = EVandrelLogoutKind::Logout;
	int32 RemainingMs = 0; // only while Counting; never negative
	FName Reason;          // the refusal, instant-finish or break word

	// The only way an answer is built: the milliseconds are kept (raised to 0)
	// only for Counting, and are 0 in every other state.
	static FVandrelLogoutAnswer Make(EVandrelLogoutState State, EVandrelLogoutKind Kind, int32 RemainingMs,
	                                 FName Reason);

	VANDREL_RECORD(FVandrelLogoutAnswer, State, Kind, RemainingMs, Reason);
};
