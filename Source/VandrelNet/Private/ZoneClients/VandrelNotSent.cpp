/*
 * Turns facts about a missing id, lender, token or address into one cause, and the cause into a
 * client's own words. Both the check before a request and the explanation after it rely on this
 * one order, so they agree when the facts are the same.
 */
#include "VandrelNotSent.h"

#include "VandrelNetLog.h"

const TCHAR* FVandrelNotSentWording::For(EVandrelNotSentCause Cause) const
{
	switch (Cause)
	{
	case EVandrelNotSentCause::IdEmpty:
		return IdEmpty;
	case EVandrelNotSentCause::NoLender:
		return NoLender;
	case EVandrelNotSentCause::NoToken:
		return NoToken;
	case EVandrelNotSentCause::NoAddress:
		return NoAddress;
	case EVandrelNotSentCause::None:
		break;
	}
	return Otherwise;
}

namespace VandrelNotSent
{
// The order matters because one gap implies others: with no lender, the token and address facts
// are set as well, and the answer is still NoLender.
EVandrelNotSentCause FirstCause(const FVandrelNotSentFacts& Facts)
{
	if (Facts.bIdEmpty)
	{
		return EVandrelNotSentCause::IdEmpty;
	}
	if (Facts.bNoLender)
	{
		return EVandrelNotSentCause::NoLender;
	}
	if (Facts.bNoToken)
	{
		return EVandrelNotSentCause::NoToken;
	}
	if (Facts.bNoAddress)
	{
		return EVandrelNotSentCause::NoAddress;
	}
	return EVandrelNotSentCause::None;
}

bool CanAttempt(const FVandrelAttemptWording& Wording, const FVandrelNotSentFacts& Facts,
                const FString& Phrase)
{
	const TCHAR* Line = nullptr;
	switch (FirstCause(Facts))
	{
	case EVandrelNotSentCause::IdEmpty:
		Line = Wording.NoId;
		break;
	case EVandrelNotSentCause::NoLender:
	// Attempt wording has no lender text, so a missing lender is logged as a missing token.
	case EVandrelNotSentCause::NoToken:
		Line = Wording.NoToken;
		break;
	case EVandrelNotSentCause::NoAddress:
		Line = Wording.NoAddress;
		break;
	case EVandrelNotSentCause::None:
		return true;
	}
	// Line is a printf format with one string slot. A wording may leave a text null only for a
	// cause its facts can never show.
	UE_LOG(LogVandrelNet, Verbose, TEXT("%s"), *FString::Printf(Line, *Phrase));
	return false;
}
} // namespace VandrelNotSent
