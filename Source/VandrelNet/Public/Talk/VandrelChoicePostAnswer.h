#pragma once

// What a choice post hands its caller (POST /characters/<id>/choices on
// character-service), and how the service's answer is read into it.
//
// Only a 200 that names the choice and the option it recorded records. A 404,
// 409 or 422 whose detail carries a reason is the service's ruling, with its
// word; every other answer is the client's "unanswered", with a sentence that
// says whose fault it is. The verdict follows the status alone, so a 204 is
// Done by verdict and still not recorded.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Dom/JsonObject.h"
#include "Templates/SharedPointer.h"
#include "UObject/NameTypes.h"
#include "VandrelServiceGlue.h"

struct FVandrelChoicePostAnswer
{
	// RetryLater when nothing answered.
	EVandrelWriteVerdict Verdict = EVandrelWriteVerdict::RetryLater;
	// 0 when nothing answered.
	int32 HttpStatus = 0;
	bool bRecorded = false;
	// The service's word, or "unanswered"; none when recorded.
	FName Reason;
	// Why it was not recorded; empty when recorded.
	FString Sentence;
	bool bReplayed = false;
	// The answer belongs to the second send.
	bool bRetried = false;
	// What a 200 named.
	FName ChoiceId;
	FName OptionId;
	FString ChosenAt;
	int64 MutationId = 0;
	bool bHasMutationId = false;
	// The option already on record, from a refusal's detail; none when absent.
	FName RecordedOptionId;
};

namespace VandrelChoice
{
// Fills Out from one answer (bAnswered false: nothing answered, twice).
// bReplayed and bRetried are the sender's and are left false.
void ReadAnswer(bool bAnswered, int32 Status, const FString& Body, FVandrelChoicePostAnswer& Out);

// The sentence of a refusal word of the choice route; Detail is the refusal's
// detail object (may be null). Words are compared ignoring ASCII case; a word
// this build does not know is its own sentence, and the empty word "refused".
FString ServiceWordSentence(const FString& Word, const TSharedPtr<FJsonObject>& Detail);
} // namespace VandrelChoice
