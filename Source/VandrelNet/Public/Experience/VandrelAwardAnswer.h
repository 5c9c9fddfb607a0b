#pragma once

// What an experience award hands its caller (POST /characters/<id>/experience
// on character-service), and how the service's answer is read into it.
//
// The verdict follows the status alone. A Done answer (200 or 204) records
// only with a body this zone can read: whole numbers "experience" (0 or more)
// and "level" (1 or more); otherwise the award stands recorded by its verdict
// and is "unreadable", and the caller re-reads the sheet.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"
#include "VandrelServiceGlue.h"

struct FVandrelAwardAnswer
{
	// 0 when nothing answered.
	int32 HttpStatus = 0;
	EVandrelWriteVerdict Verdict = EVandrelWriteVerdict::RetryLater;
	bool bRecorded = false;
	bool bReplayed = false;
	// The answer belongs to the second send.
	bool bRetried = false;
	// The total after the award; -1 unless recorded.
	int64 Experience = -1;
	// The level after the award; 0 unless recorded.
	int32 Level = 0;
	bool bLevelled = false;
	// None when recorded; the service's word, or "refused", "unanswered" or "unreadable".
	FName Reason;
	// Why it was not recorded; empty when recorded.
	FString Sentence;
};

namespace VandrelExperience
{
// Fills Out from one answer (bAnswered false: nothing answered, twice; then
// bReplayed is ignored). bRetried is the sender's and is left false.
void ReadAwardAnswer(bool bAnswered, int32 Status, const FString& Body, bool bReplayed,
                     FVandrelAwardAnswer& Out);
} // namespace VandrelExperience
