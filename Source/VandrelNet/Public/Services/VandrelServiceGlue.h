#pragma once

// Rules every service client shares: idempotency keys, the classification of a
// write's answer, the resend rule, and the pick among scored candidates. Pure:
// the same input always gives the same answer (apart from fresh keys).

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Templates/Pair.h"
#include "UObject/Enum.h"

class IHttpResponse;
class UObject;

enum class EVandrelWriteVerdict : uint8
{
	// The service recorded the write.
	Done = 0,
	// The service ruled against it; sending it again changes nothing.
	Final = 1,
	// No ruling; the owner asks again later.
	RetryLater = 2,
};
VANDREL_ENUM_NAMES(EVandrelWriteVerdict, Done, Final, RetryLater);

namespace VandrelNet
{
// A fresh random GUID as 36 upper-case hexadecimal digits and hyphens
// (8-4-4-4-12); two mints never give the same key.
FString NewIdempotencyKey();
// The same, one per accepted chat line.
FString NewChatLineKey();
// Exactly 36 characters that read as a GUID written with hyphens.
bool IsUuid(const FString& Text);

// 200 and 204 Done; 400, 401, 403, 404, 409, 422 Final; no answer or any
// other status RetryLater.
EVandrelWriteVerdict JudgeWriteAnswer(bool bAnswered, int32 Status);
// The telemetry service's set: 200 Done; 400, 413, 422 Final; else RetryLater.
EVandrelWriteVerdict JudgeTelemetryAnswer(bool bAnswered, int32 Status);
// Only silence is resent, and only once: no answer and fewer than two deliveries.
bool ShouldResend(bool bAnswered, int32 Deliveries);
bool HasResponse(bool bCompleted, const IHttpResponse* Response);

// The first entry, replaced only by a strictly higher score (or by any entry
// while the one taken has no object); null for an empty array.
UObject* PickHighestScore(const TArray<TPair<UObject*, float>>& Candidates);
// The same rule over names (None standing for no object).
FName PickHighestScore(const TArray<TPair<FName, float>>& Candidates);
} // namespace VandrelNet
