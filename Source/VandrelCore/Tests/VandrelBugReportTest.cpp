// The bug-report outcomes, outbox actions, sentences and screenshot fit.

#include "VandrelBugReport.h"

#include <gtest/gtest.h>

namespace
{
using Send = EVandrelBugSendOutcome;
using Action = EVandrelBugOutboxAction;

// Walks 2 x 2 x 13 = 52 combinations. They show an order of precedence: a missing report decides
// first, then being signed out, and only then the HTTP status.
TEST(VandrelBugReport, OutcomeFromStatusOverFiftyTwoStates)
{
	const int32 Statuses[] = {0, 200, 201, 400, 401, 403, 404, 409, 413, 422, 429, 500, 503};
	// Paired with Statuses by index, so a new status needs an entry in both arrays and a larger
	// loop bound. Not all 4xx codes refuse the report: 409, at index 7, keeps it as if the service
	// had been silent, while 404 before it is refused as malformed.
	const Send Answered[] = {Send::KeptServiceSilent,
	                         Send::Sent,
	                         Send::Sent,
	                         Send::RefusedText,
	                         Send::KeptNotSignedIn,
	                         Send::RefusedMalformed,
	                         Send::RefusedMalformed,
	                         Send::KeptServiceSilent,
	                         Send::RefusedTooLarge,
	                         Send::RefusedMalformed,
	                         Send::KeptRateLimited,
	                         Send::KeptServiceSilent,
	                         Send::KeptServiceSilent};
	for (bool bHadReport : {false, true})
	{
		for (bool bSignedIn : {false, true})
		{
			for (int32 Index = 0; Index < 13; ++Index)
			{
				const int32 Status = Statuses[Index];
				const Send Got = VandrelBugReport::OutcomeFromStatus(bHadReport, bSignedIn, Status);
				const FString Sentence = VandrelBugReport::SendOutcomeWords(Got, 0).ToString();
				if (!bHadReport)
				{
					EXPECT_EQ(Got, Send::NothingToSend);
					EXPECT_EQ(VandrelBugReport::OutboxActionFor(Got), Action::Untouched);
					EXPECT_TRUE(Sentence.IsEmpty());
					// The checks below demand a sentence, and this outcome has none.
					continue;
				}
				if (!bSignedIn)
				{
					// Signed out, the report is kept whatever the status says, even for 200.
					EXPECT_EQ(Got, Send::KeptNotSignedIn) << Status;
					EXPECT_EQ(VandrelBugReport::OutboxActionFor(Got), Action::Keep);
				}
				else
				{
					EXPECT_EQ(Got, Answered[Index]) << Status;
				}
				EXPECT_FALSE(Sentence.IsEmpty()) << Status;
				// NothingToSend has already left the loop, so Sent is the one remaining outcome
				// that is not a notice.
				EXPECT_EQ(VandrelBugReport::IsNoticeOutcome(Got), Got != Send::Sent) << Status;
			}
		}
	}
	// Statuses outside the walk fall into their ranges.
	EXPECT_EQ(VandrelBugReport::OutcomeFromStatus(true, true, 100), Send::KeptServiceSilent);
	// Success is not the whole 2xx range: 202 keeps the report, though 200 and 201 count as sent.
	EXPECT_EQ(VandrelBugReport::OutcomeFromStatus(true, true, 202), Send::KeptServiceSilent);
	EXPECT_EQ(VandrelBugReport::OutcomeFromStatus(true, true, 399), Send::KeptServiceSilent);
	// An unlisted 4xx code is refused as malformed, which deletes the report from the outbox,
	// whereas 399 and unlisted codes below it keep it.
	EXPECT_EQ(VandrelBugReport::OutcomeFromStatus(true, true, 499), Send::RefusedMalformed);
	EXPECT_EQ(VandrelBugReport::OutcomeFromStatus(true, true, -1), Send::KeptServiceSilent);
}

// Pins each outcome's name, outbox action, notice flag and sentence together, so a change to one
// of them has to be made here as well.
TEST(VandrelBugReport, OutcomeTable)
{
	struct FRow
	{
		Send Outcome;
		const TCHAR* Name;
		Action OutboxAction;
		bool bNotice;
		const TCHAR* Sentence;
	};
	// The last row casts 8, which is none of the outcomes above it. It borrows the name, action
	// and notice flag of KeptServiceSilent, so the report is not lost, but it has no sentence.
	const FRow Rows[] = {
	    {Send::NothingToSend, TEXT("nothing-to-send"), Action::Untouched, false, TEXT("")},
	    {Send::KeptNotSignedIn, TEXT("kept-not-signed-in"), Action::Keep, true,
	     TEXT("Not signed in -- the report is kept")},
	    {Send::Sent, TEXT("sent"), Action::Delete, false, TEXT("Report sent -- thank you")},
	    {Send::KeptRateLimited, TEXT("kept-rate-limited"), Action::Keep, true,
	     TEXT("Too many reports -- try again in 40 minutes")},
	    {Send::RefusedText, TEXT("refused-text"), Action::Delete, true, TEXT("That text was refused")},
	    {Send::RefusedTooLarge, TEXT("refused-too-large"), Action::Delete, true,
	     TEXT("The report is too large")},
	    {Send::RefusedMalformed, TEXT("refused-malformed"), Action::Delete, true,
	     TEXT("The report was refused")},
	    {Send::KeptServiceSilent, TEXT("kept-service-silent"), Action::Keep, true,
	     TEXT("The service did not answer -- the report is kept")},
	    {static_cast<Send>(8), TEXT("kept-service-silent"), Action::Keep, true, TEXT("")},
	};
	for (const FRow& Row : Rows)
	{
		EXPECT_EQ(VandrelBugReport::SendOutcomeName(Row.Outcome), FString(Row.Name));
		EXPECT_EQ(VandrelBugReport::OutboxActionFor(Row.Outcome), Row.OutboxAction)
		    << FString(Row.Name).ToUtf8();
		EXPECT_EQ(VandrelBugReport::IsNoticeOutcome(Row.Outcome), Row.bNotice) << FString(Row.Name).ToUtf8();
		// The 2400 seconds matter only to the rate-limited row, where 2400 / 60 gives 40 minutes.
		// The other sentences carry no number.
		EXPECT_EQ(VandrelBugReport::SendOutcomeWords(Row.Outcome, 2400).ToString(), FString(Row.Sentence))
		    << FString(Row.Name).ToUtf8();
	}
}

// Part minutes round up, so 61 seconds reads as 2 minutes, and zero or negative waits are raised
// to 1, which also takes the singular "minute". The largest int32 divides to 35791394.1 and reads
// 35791395; adding 59 in int32 before dividing would overflow there.
TEST(VandrelBugReport, RateLimitMinutesRoundUpAndAreAtLeastOne)
{
	const struct
	{
		int32 Seconds;
		const TCHAR* Sentence;
	} Cases[] = {
	    {2400, TEXT("Too many reports -- try again in 40 minutes")},
	    {61, TEXT("Too many reports -- try again in 2 minutes")},
	    {60, TEXT("Too many reports -- try again in 1 minute")},
	    {1, TEXT("Too many reports -- try again in 1 minute")},
	    {0, TEXT("Too many reports -- try again in 1 minute")},
	    {-30, TEXT("Too many reports -- try again in 1 minute")},
	    {2147483647, TEXT("Too many reports -- try again in 35791395 minutes")},
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(VandrelBugReport::SendOutcomeWords(Send::KeptRateLimited, Case.Seconds).ToString(),
		          FString(Case.Sentence))
		    << Case.Seconds;
	}
}

// The cap is inclusive: 1048576 is kept and one more is halved. The flag says a halving has
// already happened, so a picture still over the cap is dropped instead of being halved again,
// which limits the work to one halving.
TEST(VandrelBugReport, ScreenshotFitAtTheCap)
{
	using Fit = EVandrelBugScreenshotFit;
	EXPECT_EQ(VandrelBugReport::ScreenshotFit(1048576, false), Fit::Keep);
	EXPECT_EQ(VandrelBugReport::ScreenshotFit(1048577, false), Fit::Halve);
	EXPECT_EQ(VandrelBugReport::ScreenshotFit(1048577, true), Fit::Drop);
	EXPECT_EQ(VandrelBugReport::ScreenshotFit(524288, true), Fit::Keep);
}

} // namespace
