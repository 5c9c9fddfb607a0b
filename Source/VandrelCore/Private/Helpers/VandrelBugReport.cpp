/*
 * Turns the result of sending a bug report into everything that follows from it. OutcomeFromStatus
 * reduces the request's state and HTTP status to one outcome; the other outcome functions derive
 * from it what happens to the stored report, whether a notice is due, a stable name and the
 * player's words. A separate rule decides what to do with a screenshot that is too big.
 */
#include "VandrelBugReport.h"

namespace VandrelBugReport
{
EVandrelBugSendOutcome OutcomeFromStatus(bool bHadReport, bool bSignedIn, int32 Status)
{
	// The status is read only when there was a report and the player was signed in; otherwise its
	// value does not matter.
	if (!bHadReport)
	{
		return EVandrelBugSendOutcome::NothingToSend;
	}
	if (!bSignedIn)
	{
		return EVandrelBugSendOutcome::KeptNotSignedIn;
	}
	switch (Status)
	{
	case 200:
	case 201:
		return EVandrelBugSendOutcome::Sent;
	case 400:
		return EVandrelBugSendOutcome::RefusedText;
	case 401:
		// A rejected sign-in ends like having none: the report is kept, not refused.
		return EVandrelBugSendOutcome::KeptNotSignedIn;
	case 409:
		// The service could not take it now; the next drain sends it again.
		return EVandrelBugSendOutcome::KeptServiceSilent;
	case 413:
		return EVandrelBugSendOutcome::RefusedTooLarge;
	case 429:
		return EVandrelBugSendOutcome::KeptRateLimited;
	default:
		break;
	}
	// The codes named above have already returned, so this takes the rest of the 4xx range, such
	// as 404. These outcomes delete the report, so a code worth retrying needs its own case above.
	if (Status >= 400 && Status <= 499)
	{
		return EVandrelBugSendOutcome::RefusedMalformed;
	}
	// Whatever is left keeps the report: 0, 503, and also a success code other than 200 or 201,
	// such as 204.
	return EVandrelBugSendOutcome::KeptServiceSilent;
}

EVandrelBugOutboxAction OutboxActionFor(EVandrelBugSendOutcome Outcome)
{
	switch (Outcome)
	{
	case EVandrelBugSendOutcome::NothingToSend:
		return EVandrelBugOutboxAction::Untouched;
	case EVandrelBugSendOutcome::Sent:
	case EVandrelBugSendOutcome::RefusedText:
	case EVandrelBugSendOutcome::RefusedTooLarge:
	case EVandrelBugSendOutcome::RefusedMalformed:
		// A refused report leaves the outbox just as a sent one does, so it is not offered to the
		// service again.
		return EVandrelBugOutboxAction::Delete;
	case EVandrelBugSendOutcome::KeptNotSignedIn:
	case EVandrelBugSendOutcome::KeptRateLimited:
	case EVandrelBugSendOutcome::KeptServiceSilent:
		break;
	}
	// Also reached by a value outside the listed ones, so an unknown outcome never deletes a
	// report.
	return EVandrelBugOutboxAction::Keep;
}

bool IsNoticeOutcome(EVandrelBugSendOutcome Outcome)
{
	// All the kept and refused outcomes give a notice; a sent report does not, although
	// SendOutcomeWords has words for it.
	return Outcome != EVandrelBugSendOutcome::NothingToSend && Outcome != EVandrelBugSendOutcome::Sent;
}

FString SendOutcomeName(EVandrelBugSendOutcome Outcome)
{
	switch (Outcome)
	{
	case EVandrelBugSendOutcome::NothingToSend:
		return TEXT("nothing-to-send");
	case EVandrelBugSendOutcome::KeptNotSignedIn:
		return TEXT("kept-not-signed-in");
	case EVandrelBugSendOutcome::Sent:
		return TEXT("sent");
	case EVandrelBugSendOutcome::KeptRateLimited:
		return TEXT("kept-rate-limited");
	case EVandrelBugSendOutcome::RefusedText:
		return TEXT("refused-text");
	case EVandrelBugSendOutcome::RefusedTooLarge:
		return TEXT("refused-too-large");
	case EVandrelBugSendOutcome::RefusedMalformed:
		return TEXT("refused-malformed");
	case EVandrelBugSendOutcome::KeptServiceSilent:
		break;
	}
	return TEXT("kept-service-silent");
}

namespace
{
// Whole minutes rounded up, at least 1; a negative wait counts as none.
int32 RetryMinutes(int32 RetryAfterSeconds)
{
	// Widened to 64 bits so that adding 59 below cannot overflow for a wait near the int32 limit.
	const int64 Seconds = RetryAfterSeconds < 0 ? 0 : RetryAfterSeconds;
	// Adding 59 before dividing rounds up: 60 seconds give 1 minute and 61 give 2. A wait of 0
	// gives 0, which the next line raises to 1.
	const int64 Minutes = (Seconds + 59) / 60;
	return static_cast<int32>(Minutes < 1 ? 1 : Minutes);
}
} // namespace

FText SendOutcomeWords(EVandrelBugSendOutcome Outcome, int32 RetryAfterSeconds)
{
	switch (Outcome)
	{
	case EVandrelBugSendOutcome::KeptNotSignedIn:
		return FText::FromString(TEXT("Not signed in -- the report is kept"));
	case EVandrelBugSendOutcome::Sent:
		return FText::FromString(TEXT("Report sent -- thank you"));
	case EVandrelBugSendOutcome::KeptRateLimited:
	{
		const int32 Minutes = RetryMinutes(RetryAfterSeconds);
		return FText::FromString(FString::Printf(TEXT("Too many reports -- try again in %d minute%s"),
		                                         Minutes, Minutes == 1 ? TEXT("") : TEXT("s")));
	}
	case EVandrelBugSendOutcome::RefusedText:
		return FText::FromString(TEXT("That text was refused"));
	case EVandrelBugSendOutcome::RefusedTooLarge:
		return FText::FromString(TEXT("The report is too large"));
	case EVandrelBugSendOutcome::RefusedMalformed:
		return FText::FromString(TEXT("The report was refused"));
	case EVandrelBugSendOutcome::KeptServiceSilent:
		return FText::FromString(TEXT("The service did not answer -- the report is kept"));
	case EVandrelBugSendOutcome::NothingToSend:
		break;
	}
	// Nothing was sent, so there is nothing to say.
	return FText::GetEmpty();
}

EVandrelBugScreenshotFit ScreenshotFit(int64 EncodedBytes, bool bAlreadyHalved)
{
	// A picture of exactly the limit is kept.
	if (EncodedBytes <= MaxScreenshotBytes)
	{
		return EVandrelBugScreenshotFit::Keep;
	}
	// The first time over the limit asks for halving, the second drops the picture. The caller
	// must pass true after halving, or the answer stays Halve.
	return bAlreadyHalved ? EVandrelBugScreenshotFit::Drop : EVandrelBugScreenshotFit::Halve;
}
} // namespace VandrelBugReport
