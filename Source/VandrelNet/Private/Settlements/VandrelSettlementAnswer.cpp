/*
 * Reads economy-service's answer to a settlement and decides what becomes of the claim. ReadAnswer
 * fills an FVandrelSettlementAnswer from the status and body, using RefusalSentence for the
 * wording; Judge then says whether to finish, ask again or give up, and Describe gives the word
 * used for counting. The reason "unanswered" marks answers that rule on nothing, and both Judge
 * and Describe depend on it.
 */
#include "VandrelSettlementAnswer.h"

#include "VandrelZoneAnswerRead.h"
#include "VandrelZoneJson.h"

namespace
{
const FName Unanswered(TEXT("unanswered"));
const FName AlreadySettled(TEXT("mutation_already_settled"));

// These statuses can carry a refusal word, but a missing route answers 404 as well, so the status
// alone settles nothing.
bool IsWordStatus(int32 Status)
{
	return Status == 404 || Status == 409;
}
} // namespace

// The order matters: bSettled wins over everything, so a 200 with an unreadable body is Done and
// is not asked again. A 409 with mutation_already_settled is also Done, since the claim needs no
// more work; other refusal words give up. What remains, such as 401, 500 or silence, is retried.
EVandrelSettlementFate FVandrelSettlementAnswer::Judge() const
{
	if (bSettled)
	{
		return EVandrelSettlementFate::Done;
	}
	if (HttpStatus == 400 || HttpStatus == 422)
	{
		return EVandrelSettlementFate::GiveUp;
	}
	if (IsWordStatus(HttpStatus))
	{
		if (Reason == Unanswered)
		{
			return EVandrelSettlementFate::Retry;
		}
		return Reason == AlreadySettled ? EVandrelSettlementFate::Done : EVandrelSettlementFate::GiveUp;
	}
	return EVandrelSettlementFate::Retry;
}

// Answers a different question from Judge: a 409 with mutation_already_settled is Done there and
// "refused" here, and a 400 is GiveUp there and "unanswered" here.
const TCHAR* FVandrelSettlementAnswer::Describe() const
{
	if (bSettled && Reason.IsNone())
	{
		return bReplayed ? TEXT("replayed") : TEXT("recorded");
	}
	if (IsWordStatus(HttpStatus) && Reason != Unanswered)
	{
		return TEXT("refused");
	}
	return TEXT("unanswered");
}

namespace VandrelSettlement
{
void ReadAnswer(bool bAnswered, int32 HttpStatus, const FString& Body, FVandrelSettlementAnswer& Answer)
{
	VandrelZoneAnswerRead::StartReading(Answer, bAnswered, HttpStatus);
	// JudgeWriteAnswer does not list 201 and would call it RetryLater, so a created settlement is
	// passed as 200.
	Answer.Verdict = VandrelNet::JudgeWriteAnswer(bAnswered, HttpStatus == 201 ? 200 : HttpStatus);
	// Leaves bSettled alone, so it can also be used after a 2xx to say that the outcome went
	// through but its figures could not be read.
	const auto NotSettled = [&Answer](const FString& Sentence)
	{
		Answer.Reason = Unanswered;
		Answer.Sentence = Sentence;
	};
	if (!bAnswered)
	{
		NotSettled(
		    TEXT("economy-service did not answer, twice; the settlement is asked again on the next tick"));
		return;
	}
	const TSharedPtr<FJsonObject> Document = VandrelNet::ParseJsonObject(Body);
	if (HttpStatus == 200 || HttpStatus == 201)
	{
		// Set before the body is looked at: the status alone proves the settlement, and a broken
		// body must not cause a second request.
		Answer.bSettled = true;
		if (!Document.IsValid())
		{
			NotSettled(TEXT("economy-service answered 2xx and the body is not JSON; the bag is re-read"));
			return;
		}
		// The results of these reads are not checked, so a body without one of the amounts is
		// still judged Done.
		VandrelNet::ReadInt64Field(*Document, TEXT("entry_id"), Answer.EntryId);
		VandrelNet::ReadInt64Field(*Document, TEXT("delta_copper"), Answer.DeltaCopper);
		VandrelNet::ReadInt64Field(*Document, TEXT("balance_after"), Answer.BalanceAfter);
		Answer.LedgerReason = VandrelNet::ReadStringField(*Document, TEXT("reason"));
		return;
	}
	if (IsWordStatus(HttpStatus))
	{
		FString Word;
		TSharedPtr<FJsonObject> Detail;
		if (VandrelNet::ReadRuling(HttpStatus, Document.Get(), Word, Detail))
		{
			Answer.Reason = FName(Word);
			Answer.Sentence = RefusalSentence(Word, Detail);
			return;
		}
		// Without a readable reason the 404 or 409 keeps the "unanswered" mark, so Judge retries
		// and the claim is not dropped over a missing route.
		NotSettled(FString::Printf(TEXT("economy-service answered HTTP %d without a reason, which is not an "
		                                "answer about a settlement; is the settlement route deployed?"),
		                           HttpStatus));
		return;
	}
	// Verdict is Final for these two, yet Judge says Retry, because a renewed token can make the
	// same settlement succeed.
	if (HttpStatus == 401 || HttpStatus == 403)
	{
		NotSettled(
		    FString::Printf(TEXT("economy-service refused this zone's credential (HTTP %d): the economy "
		                         "token is missing, expired or lacks economy:settle; asked again on the "
		                         "next tick"),
		                    HttpStatus));
		return;
	}
	if (HttpStatus == 400 || HttpStatus == 422)
	{
		NotSettled(FString::Printf(
		    TEXT("economy-service refused the request this zone sent (HTTP %d); a fault in this build"),
		    HttpStatus));
		return;
	}
	NotSettled(
	    FString::Printf(TEXT("economy-service answered HTTP %d without ruling on the settlement; asked "
	                         "again on the next tick"),
	                    HttpStatus));
}

// Claim is read once up front because most sentences name it; an unknown reason is returned
// unchanged.
FString RefusalSentence(const FString& Reason, const TSharedPtr<FJsonObject>& Detail)
{
	const auto Is = [&Reason](const TCHAR* Word) { return Reason.Equals(Word, ESearchCase::IgnoreCase); };
	if (Reason.IsEmpty())
	{
		return TEXT("economy-service refused without a reason");
	}
	const int64 Claim = VandrelNet::ReadDetailInt64(Detail, TEXT("mutation_id"));
	if (Is(TEXT("no_such_character")))
	{
		return TEXT("economy-service has no such character");
	}
	if (Is(TEXT("no_such_mutation")))
	{
		return FString::Printf(TEXT("economy-service knows no claim %lld"), Claim);
	}
	if (Is(TEXT("mutation_is_not_this_characters")))
	{
		return FString::Printf(TEXT("claim %lld belongs to another character"), Claim);
	}
	if (Is(TEXT("mutation_is_not_settleable")))
	{
		return FString::Printf(TEXT("claim %lld is a %s, which owes nothing"), Claim,
		                       *VandrelNet::ReadDetailText(Detail, TEXT("operation")));
	}
	if (Is(TEXT("mutation_already_settled")))
	{
		return FString::Printf(TEXT("claim %lld was settled already, under a key this zone did not send"),
		                       Claim);
	}
	if (Is(TEXT("nothing_to_settle")))
	{
		return FString::Printf(TEXT("claim %lld came to no copper (%s)"), Claim,
		                       *VandrelNet::ReadDetailText(Detail, TEXT("why")));
	}
	if (Is(TEXT("insufficient_funds")))
	{
		return FString::Printf(TEXT("the purse holds %lld copper and the settlement asks %lld"),
		                       VandrelNet::ReadDetailInt64(Detail, TEXT("balance")),
		                       VandrelNet::ReadDetailInt64(Detail, TEXT("requested")));
	}
	if (Is(TEXT("idempotency_key_reused")))
	{
		return TEXT("this zone's key was used before for another claim");
	}
	return Reason;
}
} // namespace VandrelSettlement
