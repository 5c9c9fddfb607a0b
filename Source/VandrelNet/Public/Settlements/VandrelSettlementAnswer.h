#pragma once

// What one settlement hands its caller (the zone's settlement queue), how the
// queue is to act on it, and the reading of economy-service's answer.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Delegates/Delegate.h"
#include "Dom/JsonObject.h"
#include "Records/Record.h"
#include "Templates/SharedPointer.h"
#include "UObject/Enum.h"
#include "UObject/NameTypes.h"
#include "VandrelServiceGlue.h"

// What the queue does with an answer.
enum class EVandrelSettlementFate : uint8
{
	Done = 0,   // take the settlement off the queue
	Retry = 1,  // leave it queued and ask again on a later tick
	GiveUp = 2, // take it off and leave it to economy's sweep and an operator
};
VANDREL_ENUM_NAMES(EVandrelSettlementFate, Done, Retry, GiveUp);

struct FVandrelSettlementAnswer
{
	// The write verdict of (answered, status), a 201 counting as a 200.
	EVandrelWriteVerdict Verdict = EVandrelWriteVerdict::RetryLater;
	int32 HttpStatus = 0; // 0 when nothing answered
	// economy-service answered 200 or 201: the money moved, whether or not the
	// body could be read.
	bool bSettled = false;
	// economy-service had settled under this key already and moved nothing again.
	bool bReplayed = false;
	bool bRetried = false; // the record belongs to the second send
	// economy's refusal word; unanswered without a word or for an unreadable
	// body; None when the settlement was read cleanly.
	FName Reason;
	FString Sentence; // why nothing was settled, for logs; empty when read cleanly
	// From a readable 200 or 201 only.
	int64 EntryId = 0;
	int64 DeltaCopper = 0;
	int64 BalanceAfter = 0;
	FString LedgerReason;

	// Done for a settlement that happened (readable or not) or one economy
	// says was settled already; GiveUp for a refused body (400, 422) and every
	// other refusal word; Retry for everything else (silence, credential,
	// missing route, 204, 5xx).
	EVandrelSettlementFate Judge() const;
	// "recorded", "replayed", "refused" or "unanswered": the metrics page's
	// result word of this answer.
	const TCHAR* Describe() const;

	VANDREL_RECORD(FVandrelSettlementAnswer, Verdict, HttpStatus, bSettled, bReplayed, bRetried, Reason,
	               Sentence, EntryId, DeltaCopper, BalanceAfter, LedgerReason);
};

DECLARE_DELEGATE_OneParam(FVandrelSettlementComplete, const FVandrelSettlementAnswer&);

namespace VandrelSettlement
{
// Fills Verdict, HttpStatus, bSettled, Reason, Sentence and the 2xx fields;
// leaves bReplayed and bRetried alone.
void ReadAnswer(bool bAnswered, int32 HttpStatus, const FString& Body, FVandrelSettlementAnswer& Answer);

// The sentence of an economy refusal word (compared ignoring case), with the
// values of Detail (possibly null): a missing number reads 0, a missing text
// empty.
FString RefusalSentence(const FString& Reason, const TSharedPtr<FJsonObject>& Detail);
} // namespace VandrelSettlement
