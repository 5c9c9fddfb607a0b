#pragma once

// What one vendor trade hands its caller (the zone's vendor keeper): the
// write verdict of the answer and the trade read from it.

#include "CoreTypes.h"
#include "Delegates/Delegate.h"
#include "Records/Record.h"
#include "VandrelServiceGlue.h"
#include "VandrelVendorAnswer.h"

struct FVandrelTradeOutcome
{
	// Done, Final or RetryLater as the answer's status judges it.
	EVandrelWriteVerdict Verdict = EVandrelWriteVerdict::RetryLater;
	int32 HttpStatus = 0; // 0 when nothing answered
	// Traded (Done and no reason): the item, price, copper to settle, claim
	// and bag rows; otherwise a refusal of the caller's operation with its word
	// and sentence. Attempt and vendor are the zone's to fill in.
	FVandrelVendorAnswer Answer;
	// The answer carried Idempotency-Replayed: true; the answer's own flag says the same.
	bool bReplayed = false;
	bool bRetried = false; // the answer belongs to the second delivery

	VANDREL_RECORD(FVandrelTradeOutcome, Verdict, HttpStatus, Answer, bReplayed, bRetried);
};

DECLARE_DELEGATE_OneParam(FVandrelTradeComplete, const FVandrelTradeOutcome&);
