/*
 * Holds the small rules the service clients share: minting idempotency keys, judging what an HTTP
 * answer means for a write, deciding on a resend, and picking the best of scored candidates. The
 * functions keep no state, so a caller has to hold on to a key itself if it wants to repeat a
 * write under it.
 */
#include "VandrelServiceGlue.h"

#include "Misc/Guid.h"

namespace
{
// Splits the four 32-bit parts of the GUID into 8-4-4-4-12 hex digits, 36 characters with hyphens,
// which is the form IsUuid accepts. A B part of 0x1234ABCD prints as 1234-ABCD.
FString MintKey()
{
	const FGuid Guid = FGuid::NewGuid();
	return FString::Printf(TEXT("%08X-%04X-%04X-%04X-%04X%08X"), Guid.A, Guid.B >> 16, Guid.B & 0xFFFF,
	                       Guid.C >> 16, Guid.C & 0xFFFF, Guid.D);
}
} // namespace

namespace VandrelNet
{
FString NewIdempotencyKey()
{
	return MintKey();
}

FString NewChatLineKey()
{
	return MintKey();
}

bool IsUuid(const FString& Text)
{
	FGuid Parsed;
	return Text.Len() == 36 && FGuid::ParseExact(Text, EGuidFormats::DigitsWithHyphens, Parsed);
}

// Final means that repeating the same request cannot help. Statuses not listed, such as 500 or
// 201, come out as RetryLater, so a caller whose route answers 201 must map it first.
EVandrelWriteVerdict JudgeWriteAnswer(bool bAnswered, int32 Status)
{
	if (!bAnswered)
	{
		return EVandrelWriteVerdict::RetryLater;
	}
	switch (Status)
	{
	case 200:
	case 204:
		return EVandrelWriteVerdict::Done;
	case 400:
	case 401:
	case 403:
	case 404:
	case 409:
	case 422:
		return EVandrelWriteVerdict::Final;
	default:
		return EVandrelWriteVerdict::RetryLater;
	}
}

// Unlike a write, a 401, 403, 404 or 409 here is worth another try, while 413 is final.
EVandrelWriteVerdict JudgeTelemetryAnswer(bool bAnswered, int32 Status)
{
	if (!bAnswered)
	{
		return EVandrelWriteVerdict::RetryLater;
	}
	switch (Status)
	{
	case 200:
		return EVandrelWriteVerdict::Done;
	case 400:
	case 413:
	case 422:
		return EVandrelWriteVerdict::Final;
	default:
		return EVandrelWriteVerdict::RetryLater;
	}
}

// Deliveries counts the sends so far: after 1 unanswered send it allows another, after 2 it does
// not. An answer with an error status is not resent.
bool ShouldResend(bool bAnswered, int32 Deliveries)
{
	return !bAnswered && Deliveries < 2;
}

bool HasResponse(bool bCompleted, const IHttpResponse* Response)
{
	return bCompleted && Response != nullptr;
}

// The comparison is strict, so on a tie the earlier candidate stays.
UObject* PickHighestScore(const TArray<TPair<UObject*, float>>& Candidates)
{
	if (Candidates.Num() == 0)
	{
		return nullptr;
	}
	UObject* Best = Candidates[0].Key;
	float BestScore = Candidates[0].Value;
	for (int32 Index = 1; Index < Candidates.Num(); ++Index)
	{
		if (Best == nullptr || Candidates[Index].Value > BestScore)
		{
			Best = Candidates[Index].Key;
			BestScore = Candidates[Index].Value;
		}
	}
	return Best;
}

FName PickHighestScore(const TArray<TPair<FName, float>>& Candidates)
{
	if (Candidates.Num() == 0)
	{
		return NAME_None;
	}
	FName Best = Candidates[0].Key;
	float BestScore = Candidates[0].Value;
	for (int32 Index = 1; Index < Candidates.Num(); ++Index)
	{
		if (Best.IsNone() || Candidates[Index].Value > BestScore)
		{
			Best = Candidates[Index].Key;
			BestScore = Candidates[Index].Value;
		}
	}
	return Best;
}
} // namespace VandrelNet
