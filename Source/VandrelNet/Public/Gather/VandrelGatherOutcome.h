#pragma once

// What a gather hands its caller: units granted with where they went, the
// service's refusal word and the player's sentence, or why nothing decided.
// It carries no write verdict: the gather client reads the status itself.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Delegates/Delegate.h"
#include "Records/Record.h"
#include "UObject/NameTypes.h"
#include "VandrelCraftProduced.h"

struct FVandrelGatherOutcome
{
	int32 HttpStatus = 0; // 0 when nothing answered
	bool bGranted = false;
	bool bReplayed = false; // the service had already recorded this key; only on a grant
	bool bRetried = false;  // the answer belongs to the second send
	FName ItemId;
	int64 Quantity = 0;   // at least 1 on a grant
	int64 MutationId = 0; // the service's claim number; 0 when the answer names none
	// Where the units went, in the answer's order; Quality is always 0 here.
	TArray<FVandrelCraftProduced> Produced;
	FName Reason;     // None on a grant; the service's word on a ruling; unanswered otherwise
	FString Sentence; // empty on a grant; the player's sentence on a ruling; the cause otherwise

	VANDREL_RECORD(FVandrelGatherOutcome, HttpStatus, bGranted, bReplayed, bRetried, ItemId, Quantity,
	               MutationId, Produced, Reason, Sentence);
};

DECLARE_DELEGATE_OneParam(FVandrelGatherOutcomeDelegate, const FVandrelGatherOutcome&);
