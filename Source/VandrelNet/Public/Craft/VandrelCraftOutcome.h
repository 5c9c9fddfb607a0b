#pragma once

// What one craft request hands its caller: the write verdict of the answer and
// the craft result read from it, worded for the player.

#include "CoreTypes.h"
#include "Delegates/Delegate.h"
#include "VandrelCraftResult.h"
#include "VandrelServiceGlue.h"

struct FVandrelCraftOutcome
{
	// Done, Final or RetryLater as the answer's status judges it; RetryLater
	// until an answer is read.
	EVandrelWriteVerdict Verdict = EVandrelWriteVerdict::RetryLater;
	// 0 when nothing answered.
	int32 HttpStatus = 0;
	// A success or failure the service ruled on, or a refusal with its word and
	// sentence. Before an answer is read: the recipe id and nothing else.
	FVandrelCraftResult Result;
	// The answer carried Idempotency-Replayed: true.
	bool bReplayed = false;
	// The answer (or the final silence) belongs to the second delivery.
	bool bRetried = false;
};

DECLARE_DELEGATE_OneParam(FVandrelCraftComplete, const FVandrelCraftOutcome&);
