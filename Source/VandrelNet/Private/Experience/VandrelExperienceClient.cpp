/*
 * Sends experience awards to the character service, tries once more when no answer comes, and
 * reports through the completion. Award checks the input and writes the body, and SendAward makes
 * one attempt, through RequestHook when that is set and over HTTP otherwise. Both ways lead to
 * ReceiveAwardAnswer, which either starts the next attempt or reads the answer and completes.
 * AwardsInFlight goes up at the start of an attempt and has to come down once on each way out of
 * it.
 */
#include "VandrelExperienceClient.h"

#include "UObject/ClassBuilder.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelAwardBody.h"
#include "VandrelNetLog.h"
#include "VandrelSheetClient.h"
#include "VandrelZoneCounters.h"
#include "VandrelZoneRequest.h"

IMPLEMENT_VANDREL_CLASS(UVandrelExperienceClient, VandrelNet)
{
	Class.ConfigFile(TEXT("Game"))
	    .Config(TEXT("RequestTimeoutSeconds"), &UVandrelExperienceClient::RequestTimeoutSeconds);
}

namespace
{
const FVandrelNotSentWording NotSent{nullptr, VandrelNotSent::NoSheetClientForCharacterCredential,
                                     VandrelNotSent::NoCharacterServiceToken,
                                     VandrelNotSent::NoCharacterServiceAddress,
                                     TEXT("no cause this class can see -- Award and DescribeWhyNotSent "
                                          "disagree, which is a bug in VandrelExperienceClient")};
} // namespace

const TCHAR* UVandrelExperienceClient::GetStartLine() const
{
	return TEXT("experience: the experience client is up; it awards with the sheet client's character token, "
	            "timeout %.1f s");
}

FString UVandrelExperienceClient::DescribeWhyNotSent() const
{
	return DescribeWhyNotSentWith(NotSent, nullptr);
}

bool UVandrelExperienceClient::HasCharacterCredential() const
{
	// A hooked request never asks the sheet client for a token, so an award can go through the
	// hook without one.
	return RequestHook ? true : Super::HasCharacterCredential();
}

bool UVandrelExperienceClient::Award(const FString& CharacterId, int64 Amount, const FString& Reason,
                                     const FString& IdempotencyKey, FVandrelAwardComplete Completion)
{
	if (IdempotencyKey.IsEmpty() || CharacterId.IsEmpty() || Amount < 1 || Reason.IsEmpty() ||
	    !HasCharacterCredential())
	{
		return false;
	}
	// The body is written once and handed on unchanged, so a resend pairs the same key with the
	// same text.
	return SendAward(CharacterId, VandrelCharacterService::WriteAwardBody(Amount, Reason), IdempotencyKey,
	                 Completion, 1);
}

bool UVandrelExperienceClient::SendAward(const FString& CharacterId, const FString& Body,
                                         const FString& IdempotencyKey,
                                         const FVandrelAwardComplete& Completion, int32 Attempt)
{
	// Raised before the hook or request starts, because a hook may answer before it returns and
	// ReceiveAwardAnswer then lowers the count inside that call.
	++AwardsInFlight;
	const TWeakObjectPtr<UVandrelExperienceClient> Weak(this);
	if (RequestHook)
	{
		// A copy: the hook may rebind or unbind itself while it runs.
		const FVandrelAwardRequestHook Hook = RequestHook;
		Hook(CharacterId, IdempotencyKey, Body, Attempt,
		     [Weak, CharacterId, Body, IdempotencyKey, Completion,
		      Attempt](bool bAnswered, int32 Status, const FString& AnswerBody, bool bReplayed)
		     {
			     if (UVandrelExperienceClient* Client = Weak.Get())
			     {
				     Client->ReceiveAwardAnswer(CharacterId, Body, IdempotencyKey, Completion, Attempt,
				                                bAnswered, Status, AnswerBody, bReplayed);
			     }
		     });
		return true;
	}
	UVandrelSheetClient* Sheet = FindSheetClient();
	if (Sheet != nullptr)
	{
		FVandrelZoneRequest Request = FVandrelZoneRequest::Post(
		    GetCharacterServiceAddress(),
		    FVandrelRoute(TEXT("/characters/")).Id(CharacterId).Then(TEXT("/experience")), Body,
		    Sheet->GetAuthorizationHeader(), RequestTimeoutSeconds);
		Request.IdempotencyKey = IdempotencyKey;
		const bool bStarted = VandrelZoneRequest::Start(
		    Request,
		    [Weak, CharacterId, Body, IdempotencyKey, Completion, Attempt](const FVandrelZoneAnswer& Answer)
		    {
			    if (UVandrelExperienceClient* Client = Weak.Get())
			    {
				    Client->ReceiveAwardAnswer(CharacterId, Body, IdempotencyKey, Completion, Attempt,
				                               Answer.bAnswered, Answer.HttpStatus, Answer.Body,
				                               Answer.bReplayed);
			    }
		    });
		if (bStarted)
		{
			return true;
		}
		// On the first attempt the caller still gets false from Award and no completion. On a
		// resend Award has long returned true, so control falls through and the caller hears of it
		// by completion instead.
		if (Attempt == 1)
		{
			// The HTTP module refused it and said why: nothing left this zone.
			VandrelZoneCounters::Lower(AwardsInFlight);
			return false;
		}
	}
	VandrelZoneCounters::Lower(AwardsInFlight);
	FVandrelAwardAnswer Answer;
	// Builds the usual "unanswered" result from no answer and status 0, so this ending looks to
	// the caller like a request that got no reply.
	VandrelExperience::ReadAwardAnswer(false, 0, FString(), false, Answer);
	Answer.bRetried = true;
	Completion.ExecuteIfBound(Answer);
	return true;
}

void UVandrelExperienceClient::ReceiveAwardAnswer(const FString& CharacterId, const FString& Body,
                                                  const FString& IdempotencyKey,
                                                  const FVandrelAwardComplete& Completion, int32 Attempt,
                                                  bool bAnswered, int32 Status, const FString& AnswerBody,
                                                  bool bReplayed)
{
	// Lowered before any resend, as SendAward raises it again: one award being retried goes 1, 0,
	// 1 and is not counted twice.
	VandrelZoneCounters::Lower(AwardsInFlight);
	if (VandrelNet::ShouldResend(bAnswered, Attempt))
	{
		UE_LOG(
		    LogVandrelNet, Warning,
		    TEXT("experience: character-service did not answer the award to %s under key %s; retrying once "
		         "under the same key"),
		    *CharacterId, *IdempotencyKey);
		// The raised attempt number is what lets ShouldResend end the chain; passing Attempt
		// unchanged could repeat it without end.
		SendAward(CharacterId, Body, IdempotencyKey, Completion, Attempt + 1);
		return;
	}
	FVandrelAwardAnswer Answer;
	VandrelExperience::ReadAwardAnswer(bAnswered, Status, AnswerBody, bReplayed, Answer);
	Answer.bRetried = Attempt > 1;
	Completion.ExecuteIfBound(Answer);
}
