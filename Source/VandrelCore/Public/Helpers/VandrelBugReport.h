#pragma once

// How the answer to one bug report is classed, worded and what becomes of its
// file in the outbox, and whether its screenshot is small enough. The
// bug-report client and the bug report window decide with these same functions.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Internationalization/Text.h"
#include "UObject/Enum.h"

enum class EVandrelBugSendOutcome : uint8
{
	NothingToSend = 0,
	KeptNotSignedIn = 1,
	Sent = 2,
	KeptRateLimited = 3,
	RefusedText = 4,
	RefusedTooLarge = 5,
	RefusedMalformed = 6,
	KeptServiceSilent = 7,
};
VANDREL_ENUM_NAMES(EVandrelBugSendOutcome, NothingToSend, KeptNotSignedIn, Sent, KeptRateLimited, RefusedText,
                   RefusedTooLarge, RefusedMalformed, KeptServiceSilent);

enum class EVandrelBugOutboxAction : uint8
{
	Untouched = 0,
	Delete = 1,
	Keep = 2,
};
VANDREL_ENUM_NAMES(EVandrelBugOutboxAction, Untouched, Delete, Keep);

enum class EVandrelBugScreenshotFit : uint8
{
	Keep = 0,
	Halve = 1,
	Drop = 2,
};
VANDREL_ENUM_NAMES(EVandrelBugScreenshotFit, Keep, Halve, Drop);

namespace VandrelBugReport
{
// Limits shared by the bug-report client and the bug report window. The core
// module only declares them; the window cuts and fits, the client keeps the
// outbox.
inline constexpr int64 MaxScreenshotBytes = 1048576;
inline constexpr int32 MaxLogTailBytes = 65536;
inline constexpr int32 MaxDescriptionCharacters = 2000; // a surrogate pair counts once
inline constexpr int32 MaxOutboxReports = 20;
inline constexpr int32 ScreenshotKeepHours = 24;

// Status is the HTTP status of the service's answer, 0 when none came.
EVandrelBugSendOutcome OutcomeFromStatus(bool bHadReport, bool bSignedIn, int32 Status);

// Only the kept outcomes keep the file; a refused report is deleted like a sent
// one so that it is not sent again.
EVandrelBugOutboxAction OutboxActionFor(EVandrelBugSendOutcome Outcome);

// True when the window shows the sentence as a notice rather than in its plain
// colour.
bool IsNoticeOutcome(EVandrelBugSendOutcome Outcome);

// The outcome's word for log lines ("kept-rate-limited").
FString SendOutcomeName(EVandrelBugSendOutcome Outcome);

// The sentence for the player; empty for NothingToSend and for values outside
// the enumeration. RetryAfterSeconds words the rate limit in whole minutes.
FText SendOutcomeWords(EVandrelBugSendOutcome Outcome, int32 RetryAfterSeconds);

EVandrelBugScreenshotFit ScreenshotFit(int64 EncodedBytes, bool bAlreadyHalved);
} // namespace VandrelBugReport
