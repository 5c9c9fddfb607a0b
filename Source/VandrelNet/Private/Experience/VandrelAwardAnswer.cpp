/*
 * Turns the service's reply to an experience award into an answer the caller can act on. The
 * status is judged first: a final refusal keeps the service's own word if one can be read, and
 * anything else that is not done gets a reason and a sentence made here. A done reply counts as
 * recorded only when its body yields both experience and level.
 */
#include "VandrelAwardAnswer.h"

#include "VandrelContentRead.h"
#include "VandrelZoneAnswerRead.h"
#include "VandrelZoneJson.h"

#include <algorithm>
#include <limits>

namespace
{
// A finite whole JSON number of at least Floor.
bool ReadWholeAtLeast(const FJsonObject& Object, const TCHAR* Key, double Floor, int64& Out)
{
	double Number = 0.0;
	// The first read checks that the number is whole and not below Floor; the second fetches it as
	// int64, since a double holds whole numbers exactly only up to 2^53.
	return VandrelContentRead::ReadWholeNumber(Object.TryGetField(Key), Floor,
	                                           std::numeric_limits<double>::max(), Number) &&
	       VandrelNet::ReadInt64Field(Object, Key, Out);
}

FString UnrecordedSentence(bool bAnswered, int32 Status)
{
	if (!bAnswered)
	{
		return VandrelZoneAnswerRead::NoAnswerTwice;
	}
	if (Status == 401 || Status == 403)
	{
		return FString::Printf(
		    TEXT("character-service refused this zone's credential (HTTP %d): the token is "
		         "missing, expired or lacks character:write_state; a credential fault, not "
		         "an outage"),
		    Status);
	}
	if (Status == 400 || Status == 422)
	{
		return FString::Printf(
		    TEXT("character-service refused the request this zone sent (HTTP %d): the body, "
		         "or a key reused with another body; a fault in this build"),
		    Status);
	}
	if (Status == 409)
	{
		return TEXT("character-service answered HTTP 409 without a reason");
	}
	return VandrelZoneAnswerRead::UndecidedStatusSentence(Status, TEXT("a character"));
}
} // namespace

namespace VandrelExperience
{
void ReadAwardAnswer(bool bAnswered, int32 Status, const FString& Body, bool bReplayed,
                     FVandrelAwardAnswer& Out)
{
	Out = FVandrelAwardAnswer();
	Out.HttpStatus = bAnswered ? Status : 0;
	Out.Verdict = VandrelNet::JudgeWriteAnswer(bAnswered, Status);
	Out.bReplayed = bAnswered && bReplayed;
	const TSharedPtr<FJsonObject> Document = bAnswered ? VandrelNet::ParseJsonObject(Body) : nullptr;

	if (Out.Verdict == EVandrelWriteVerdict::Final)
	{
		TSharedPtr<FJsonObject> Detail;
		FString Word;
		if (VandrelNet::ReadRefusal(Document.Get(), Word, Detail))
		{
			Out.Reason = FName(Word);
			Out.Sentence = FString::Printf(TEXT("character-service refused it (HTTP %d): %s"), Status, *Word);
			return;
		}
	}
	// A final refusal without a readable word falls through to here and becomes "refused"; other
	// verdicts become "unanswered".
	if (Out.Verdict != EVandrelWriteVerdict::Done)
	{
		Out.Reason = FName(Out.Verdict == EVandrelWriteVerdict::Final ? TEXT("refused") : TEXT("unanswered"));
		Out.Sentence = UnrecordedSentence(bAnswered, Status);
		return;
	}
	// Experience may be 0 but a level starts at 1, so 0 and 1 are accepted while level 0 or 1.5 is
	// unreadable.
	int64 Experience = 0;
	int64 Level = 0;
	if (!Document.IsValid() || !ReadWholeAtLeast(*Document, TEXT("experience"), 0.0, Experience) ||
	    !ReadWholeAtLeast(*Document, TEXT("level"), 1.0, Level))
	{
		Out.Reason = FName(TEXT("unreadable"));
		Out.Sentence = FString::Printf(TEXT("character-service answered HTTP %d and the body is not an award "
		                                    "this zone can read; the sheet is re-read"),
		                               Status);
		return;
	}
	Out.bRecorded = true;
	Out.Experience = Experience;
	// Clamped before the cast: a level of 3000000000 becomes 2147483647 instead of a wrapped
	// value.
	Out.Level = static_cast<int32>(std::min<int64>(Level, std::numeric_limits<int32>::max()));
	Out.bLevelled = VandrelNet::ReadBoolField(*Document, TEXT("levelled"), false);
}
} // namespace VandrelExperience
