/*
 * Posts the option picked for a choice to character-service and hands the outcome back through a
 * completion delegate. PostChoice checks the credential and the key and writes the body,
 * SendChoice builds the request and starts it with one resend, and HandleChoiceAnswer reads the
 * answer, logs it and runs the delegate. The bearer comes from the sheet client, the address from
 * this client. A post turned away by the checks returns false without a delegate call, so a caller
 * has to handle both paths.
 */
#include "VandrelChoiceClient.h"

#include "UObject/ClassBuilder.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelChoiceBody.h"
#include "VandrelNetLog.h"
#include "VandrelSheetClient.h"
#include "VandrelZoneRequest.h"

IMPLEMENT_VANDREL_CLASS(UVandrelChoiceClient, VandrelNet)
{
	Class.ConfigFile(TEXT("Game"))
	    .Config(TEXT("RequestTimeoutSeconds"), &UVandrelChoiceClient::RequestTimeoutSeconds);
}

namespace
{
// The last wording covers the idempotency key, which is no part of the credential and which
// PostChoice therefore tests by itself.
const FVandrelNotSentWording NotSent{VandrelNotSent::CharacterIdEmpty, VandrelNotSent::NoSheetClient,
                                     VandrelNotSent::NoServiceToken, VandrelNotSent::NoAdmissionAddress,
                                     TEXT("the idempotency key was empty, which is a bug in the caller")};
} // namespace

// The %.1f is still in place in the returned text: whoever formats it has to pass one
// floating-point value, the timeout.
const TCHAR* UVandrelChoiceClient::GetStartLine() const
{
	return TEXT("choices: the choice client is up; it posts with the sheet client's bearer to the admission "
	            "client's address, timeout %.1f s");
}

FString UVandrelChoiceClient::DescribeWhyNotSent(const FString& CharacterId) const
{
	return DescribeWhyNotSentWith(NotSent, &CharacterId);
}

// Returns false, without running Completion, when the credential has a cause against sending or
// the key is empty. A choice or option name that is none does not stop the post; it goes out as an
// empty string.
bool UVandrelChoiceClient::PostChoice(const FString& CharacterId, FName ChoiceId, FName OptionId,
                                      const FString& IdempotencyKey, FVandrelChoicePostComplete Completion)
{
	// Describing the credential lets the sheet client re-read a changed token file first.
	const bool bCanSend =
	    VandrelNotSent::FirstCause(DescribeCredential(&CharacterId)) == EVandrelNotSentCause::None &&
	    !IdempotencyKey.IsEmpty();
	if (!bCanSend)
	{
		if (!LogVandrelNet.IsSuppressed(ELogVerbosity::Verbose))
		{
			UE_LOG(LogVandrelNet, Verbose, TEXT("choices: not posting %s of %s for %s -- %s"),
			       *OptionId.ToString(), *ChoiceId.ToString(), *CharacterId,
			       *DescribeWhyNotSent(CharacterId));
		}
		return false;
	}
	return SendChoice(CharacterId, VandrelCharacterService::WriteChoiceBody(ChoiceId, OptionId),
	                  IdempotencyKey, std::move(Completion));
}

bool UVandrelChoiceClient::SendChoice(const FString& CharacterId, const FString& Body,
                                      const FString& IdempotencyKey, FVandrelChoicePostComplete Completion)
{
	// Looked up here because the bearer is read through this pointer; without a sheet client the
	// call ends and Completion is not run.
	UVandrelSheetClient* Sheet = FindSheetClient();
	if (Sheet == nullptr)
	{
		return false;
	}
	const FVandrelRoute Route = FVandrelRoute(TEXT("/characters/")).Id(CharacterId).Then(TEXT("/choices"));
	FVandrelZoneRequest Request = FVandrelZoneRequest::Post(
	    GetCharacterServiceAddress(), Route, Body, Sheet->GetAuthorizationHeader(), RequestTimeoutSeconds);
	// One key covers both deliveries, so when the first landed and just its answer was lost, the
	// resend can be recognised as a replay instead of a new choice.
	Request.IdempotencyKey = IdempotencyKey;
	// The answer can arrive after this object is gone, so the callback holds it weakly and keeps
	// its own copies of the strings and the delegate. If the client no longer exists by then,
	// Completion is not run.
	const TWeakObjectPtr<UVandrelChoiceClient> Weak(this);
	const FString Path = Route.ToString();
	return VandrelZoneRequest::StartWithOneResend(
	    this, Request,
	    FString::Printf(
	        TEXT("choices: character-service did not answer the choice at %s for %s; retrying once "
	             "under the same key"),
	        *Path, *CharacterId),
	    [Weak, CharacterId, Path, IdempotencyKey, Completion](const FVandrelZoneAnswer& Answer)
	    {
		    if (const UVandrelChoiceClient* Client = Weak.Get())
		    {
			    Client->HandleChoiceAnswer(CharacterId, Path, IdempotencyKey, Completion, Answer);
		    }
	    },
	    RefreshForResend(Route));
}

void UVandrelChoiceClient::HandleChoiceAnswer(const FString& CharacterId, const FString& Route,
                                              const FString& IdempotencyKey,
                                              const FVandrelChoicePostComplete& Completion,
                                              const FVandrelZoneAnswer& Answer) const
{
	FVandrelChoicePostAnswer Post;
	VandrelChoice::ReadAnswer(Answer.bAnswered, Answer.HttpStatus, Answer.Body, Post);
	// ReadAnswer resets Post as a whole, so these two flags have to be set after it.
	Post.bReplayed = Answer.bAnswered && Answer.bReplayed;
	Post.bRetried = Answer.bRetried;
	if (!Answer.bAnswered)
	{
		UE_LOG(
		    LogVandrelNet, Error,
		    TEXT("choices: character-service at %s could not be reached, twice, for the choice at %s for %s "
		         "under key %s"),
		    *GetCharacterServiceAddress(), *Route, *CharacterId, *IdempotencyKey);
	}
	else if (Post.bRecorded)
	{
		UE_LOG(LogVandrelNet, Log,
		       TEXT("choices: the choice at %s for %s answered HTTP %d: %s of %s recorded%s, mutation "
		            "%lld%s, key "
		            "%s"),
		       *Route, *CharacterId, Post.HttpStatus, *Post.OptionId.ToString(), *Post.ChoiceId.ToString(),
		       Post.bReplayed ? TEXT(" (a replay; nothing written again)") : TEXT(""), Post.MutationId,
		       Post.bHasMutationId ? TEXT("") : TEXT(" (none answered)"), *IdempotencyKey);
	}
	else
	{
		UE_LOG(LogVandrelNet, Log, TEXT("choices: the choice at %s for %s answered HTTP %d: %s -- %s"),
		       *Route, *CharacterId, Post.HttpStatus, *Post.Reason.ToString(), *Post.Sentence);
	}
	// Reached for silence, for a recorded choice and for one not recorded; the caller tells them
	// apart by the fields of Post.
	Completion.ExecuteIfBound(Post);
}
