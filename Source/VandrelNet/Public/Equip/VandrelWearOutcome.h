#pragma once

// What a wear or a take-off hands its caller: what is worn now when the
// service applied it, the service's refusal word with the level it requires,
// or why nothing decided. It carries no write verdict: bChanged says whether
// the act took effect.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Delegates/Delegate.h"
#include "Records/Record.h"
#include "UObject/NameTypes.h"

struct FVandrelWearOutcome
{
	int32 HttpStatus = 0;   // 0 when nothing answered
	bool bChanged = false;  // applied; the fields below say what is worn now
	bool bReplayed = false; // the service had already recorded this key; only on a change
	bool bRetried = false;  // the answer belongs to the second delivery
	FName SlotId;
	int32 SlotPosition = 0;
	FString Displaced;       // the instance the wear pushed out of the slot; empty when none
	int64 StatsVersion = 0;  // the sheet's version after the change
	bool bBound = false;     // the act bound the item to its wearer
	FName Reason;            // None on a change; the service's word; or unanswered
	FString Sentence;        // what happened, for the log and the player's detail; empty on a change
	int32 RequiredLevel = 0; // the level a refusal says the item needs, else 0

	VANDREL_RECORD(FVandrelWearOutcome, HttpStatus, bChanged, bReplayed, bRetried, SlotId, SlotPosition,
	               Displaced, StatsVersion, bBound, Reason, Sentence, RequiredLevel);
};

DECLARE_DELEGATE_OneParam(FVandrelWearOutcomeDelegate, const FVandrelWearOutcome&);
