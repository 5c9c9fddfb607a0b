#pragma once

// What a quest act hands its caller: an accept, a completion (turn-in), a
// mark a person vouched for or an explore report, each posted to
// character-service under the game mode's key; and the sentence of each of
// the quest service's refusal words.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Dom/JsonObject.h"
#include "Templates/SharedPointer.h"
#include "UObject/NameTypes.h"
#include "VandrelServiceGlue.h"

enum class EVandrelQuestAct : uint8
{
	Accept = 0,
	// A mark a person vouched for, and an explore report.
	Mark = 1,
	Complete = 2,
};

struct FVandrelQuestActAnswer
{
	EVandrelQuestAct Act = EVandrelQuestAct::Accept;
	// RetryLater when nothing answered.
	EVandrelWriteVerdict Verdict = EVandrelWriteVerdict::RetryLater;
	// The answer belongs to the second send.
	bool bRetried = false;
	// 0 when nothing answered.
	int32 HttpStatus = 0;
	// A 200 with a JSON object: the service wrote the act.
	bool bWritten = false;
	// None when written; the service's word on a 404 or 409 refusal; else "unanswered".
	FName Reason;
	// Empty when written.
	FString Sentence;
	bool bReplayed = false;
	// A mark moved the quest on.
	bool bAdvanced = false;
	// A completion's reward: experience granted, the level and level-up after it.
	int32 Experience = 0;
	int32 Level = 0;
	bool bLevelled = false;
	// Copper the quest pays, settled with economy by the zone.
	int64 CopperOwed = 0;
	// The service's claim id of the reward, when it answered one as a number.
	int64 MutationId = 0;
	bool bMutationKnown = false;
};

namespace VandrelQuest
{
// The sentence of a refusal word of the quest routes, filled from the
// refusal's detail object (may be null; a missing number reads 0, a missing
// text empty). Words are compared ignoring ASCII case; a word this build does
// not know is its own sentence, and the empty word "refused".
FString RefusalSentence(const FString& Word, const TSharedPtr<FJsonObject>& Detail);

// "accept", "mark" or "complete", for log lines.
const TCHAR* ActWord(EVandrelQuestAct Act);
} // namespace VandrelQuest
