/*
 * Sends settlements of claims to economy-service and reports each outcome to the caller. Settle
 * checks its inputs, posts the claim under the caller's idempotency key and resends once if
 * nothing answers; HandleAnswer then parses the answer, counts it, logs it and runs the caller's
 * delegate. The token is re-read from its file before each send, so a renewed one is picked up
 * without a restart. The client keeps no queue: asking again on a later tick is up to the caller,
 * guided by the answer's Judge.
 */
#include "VandrelSettlementClient.h"

#include "UObject/ClassBuilder.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelEconomyService.h"
#include "VandrelNetLog.h"
#include "VandrelZoneRequest.h"

IMPLEMENT_VANDREL_CLASS(UVandrelSettlementClient, VandrelNet)
{
	Class.ConfigFile(TEXT("Game"))
	    .Config(TEXT("BaseUrl"), &UVandrelSettlementClient::BaseUrl)
	    .Config(TEXT("ServiceTokenPath"), &UVandrelSettlementClient::ServiceTokenPath)
	    .Config(TEXT("RequestTimeoutSeconds"), &UVandrelSettlementClient::RequestTimeoutSeconds);
}

namespace
{
const FVandrelTokenWording Token{
    TEXT("settlements: no economy token (%s: %s), so no act this zone answers is settled with "
         "economy-service: a "
         "sale is paid late, a purchase is refused not_settleable, a craft's cost and a quest's reward wait "
         "for the "
         "sweep. Nothing is being sent -- this is NOT a service outage."),
    TEXT("economy-service"), TEXT("economy:roll_loot and economy:settle")};

const FVandrelNotSentWording NotSent{
    VandrelNotSent::CharacterIdEmpty, nullptr, TEXT("this zone holds no usable economy token"),
    TEXT("this zone has no address for economy-service (BaseUrl is empty)"),
    TEXT("no cause this class can see -- Settle and DescribeWhyNotSent disagree, which is a bug in "
         "VandrelSettlementClient")};
} // namespace

UVandrelSettlementClient::UVandrelSettlementClient()
{
	// Loopback, so that a zone missing this key sends its economy token nowhere off its host.
	BaseUrl = TEXT("http://127.0.0.1:8004");
	ServiceTokenPath = TEXT("/etc/vandrel/economy-service.token");
}

// Looks at the token as held and does not reload it, so it explains the state that the last Settle
// or IsReady left behind.
FString UVandrelSettlementClient::DescribeWhyNotSent(const FString& CharacterId) const
{
	return DescribeWhyNotSentWith(NotSent, &CharacterId);
}

// Reloads first, so a token file that appears after startup is noticed. True means that a token
// and an address are present, not that the service accepts or answers them.
bool UVandrelSettlementClient::IsReady()
{
	ReloadServiceTokenIfChanged();
	return !ServiceToken.IsEmpty() && !BaseUrl.IsEmpty();
}

// Returns true when the request was started, not when the claim was settled; that arrives through
// OnAnswered. On the early false returns OnAnswered is not run, so the caller must act on the
// return value.
bool UVandrelSettlementClient::Settle(const FString& CharacterId, int64 ClaimId,
                                      const FString& IdempotencyKey, FVandrelSettlementComplete OnAnswered)
{
	ReloadServiceTokenIfChanged();
	// The key is what lets economy-service recognise a repeat of the same act. Without it the
	// resend below could not be told from a second settlement, so this is checked apart and logged
	// as an error.
	if (IdempotencyKey.IsEmpty())
	{
		UE_LOG(
		    LogVandrelNet, Error,
		    TEXT("settlements: refusing to settle claim %lld for %s with an EMPTY idempotency key; the game "
		         "mode must mint one per act"),
		    ClaimId, *CharacterId);
		return false;
	}
	// These states can last for a whole session, for instance in a zone without a token, so they
	// are logged at Verbose only.
	if (CharacterId.IsEmpty() || ClaimId <= 0 || ServiceToken.IsEmpty() || BaseUrl.IsEmpty())
	{
		UE_LOG(LogVandrelNet, Verbose, TEXT("settlements: not attempting claim %lld for %s -- %s"), ClaimId,
		       *CharacterId, *DescribeWhyNotSent(CharacterId));
		return false;
	}
	FVandrelZoneRequest Request = FVandrelZoneRequest::Post(
	    BaseUrl, FVandrelRoute(TEXT("/characters/")).Id(CharacterId).Then(TEXT("/settlements")),
	    VandrelEconomyService::WriteSettlementBody(ClaimId), ServiceToken, RequestTimeoutSeconds);
	Request.IdempotencyKey = IdempotencyKey;
	// The answer may come after this object is destroyed. The callbacks hold it weakly and then do
	// nothing, in which case OnAnswered is not run either.
	const TWeakObjectPtr<UVandrelSettlementClient> Weak(this);
	return VandrelZoneRequest::StartWithOneResend(
	    this, Request, FString(),
	    [Weak, CharacterId, ClaimId, IdempotencyKey, OnAnswered](const FVandrelZoneAnswer& Answer)
	    {
		    if (UVandrelSettlementClient* Client = Weak.Get())
		    {
			    Client->HandleAnswer(CharacterId, ClaimId, IdempotencyKey, OnAnswered, Answer);
		    }
	    },
	    [Weak, CharacterId, ClaimId](FVandrelZoneRequest& Again)
	    {
		    // The same settlement under the same key, with the token as the file now holds it.
		    if (UVandrelSettlementClient* Client = Weak.Get())
		    {
			    // Written through Repeated so that a long outage does not add this warning for
			    // each claim on each tick.
			    Client->Repeated.Write(
			        TEXT("resend"), ELogVerbosity::Warning,
			        FString::Printf(
			            TEXT("settlements: economy-service did not answer the settlement of claim "
			                 "%lld for %s; retrying once under the same key"),
			            ClaimId, *CharacterId));
			    // The file may have been renewed between the two sends. Only the authorization is
			    // replaced; body and key stay the same, which keeps the resend a repeat and not a
			    // new act.
			    Client->ReloadServiceTokenIfChanged();
			    Again.Authorization = Client->ServiceToken;
		    }
	    });
}

// The delegate runs last, when the counters and the log already include this answer.
void UVandrelSettlementClient::HandleAnswer(const FString& CharacterId, int64 ClaimId,
                                            const FString& IdempotencyKey,
                                            const FVandrelSettlementComplete& OnAnswered,
                                            const FVandrelZoneAnswer& Answer)
{
	FVandrelSettlementAnswer Settlement;
	Settlement.bRetried = Answer.bRetried;
	VandrelSettlement::ReadAnswer(Answer.bAnswered, Answer.HttpStatus, Answer.Body, Settlement);
	// A replay flag counts only with an answer behind it. It is set before CountResult because
	// Describe uses it to tell "replayed" from "recorded".
	Settlement.bReplayed = Answer.bAnswered && Answer.bReplayed;
	CountResult(Settlement);
	LogAnswer(CharacterId, ClaimId, IdempotencyKey, Settlement, Answer.Body);
	OnAnswered.ExecuteIfBound(Settlement);
}

// Raises exactly one counter per answer, chosen by the text Describe returns. Rewording Describe
// without changing the strings here would silently move answers into SettlementsUnanswered.
void UVandrelSettlementClient::CountResult(const FVandrelSettlementAnswer& Answer)
{
	const FString Word = Answer.Describe();
	if (Word == TEXT("recorded"))
	{
		++SettlementsRecorded;
	}
	else if (Word == TEXT("replayed"))
	{
		++SettlementsReplayed;
	}
	else if (Word == TEXT("refused"))
	{
		++SettlementsRefused;
	}
	else
	{
		++SettlementsUnanswered;
	}
}

// Picks the line by status and the channel by Judge: an answer that will be asked again goes
// through Repeated, keyed by its cause, and the others go straight to the log.
void UVandrelSettlementClient::LogAnswer(const FString& CharacterId, int64 ClaimId,
                                         const FString& IdempotencyKey,
                                         const FVandrelSettlementAnswer& Answer, const FString& Body)
{
	const bool bAgain = Answer.Judge() == EVandrelSettlementFate::Retry;
	if (!bAgain)
	{
		// An answer that needs no retry ends the fault, so the next one is logged afresh and not
		// taken for a repeat.
		Repeated.Clear();
	}
	// What the queue will ask again is logged once per fault; the rest every time.
	const auto Write = [this, bAgain](const FString& Cause, ELogVerbosity::Type Level, const FString& Line)
	{
		if (bAgain)
		{
			Repeated.Write(Cause, Level, Line);
		}
		else if (Level == ELogVerbosity::Error)
		{
			UE_LOG(LogVandrelNet, Error, TEXT("%s"), *Line);
		}
		else
		{
			UE_LOG(LogVandrelNet, Log, TEXT("%s"), *Line);
		}
	};
	const int32 Status = Answer.HttpStatus;
	if (Status == 0)
	{
		Write(TEXT("unreachable"), ELogVerbosity::Error,
		      FString::Printf(
		          TEXT("settlements: economy-service at %s could not be reached, twice, for the "
		               "settlement of claim %lld for %s under key %s; asked again on the next tick"),
		          *BaseUrl, ClaimId, *CharacterId, *IdempotencyKey));
	}
	else if (Answer.bSettled && Answer.Reason.IsNone())
	{
		Write(TEXT("settled"), ELogVerbosity::Log,
		      FString::Printf(
		          TEXT("settlements: the settlement of claim %lld for %s answered HTTP %d: %s %lld "
		               "copper, balance %lld, ledger row %lld%s, key %s"),
		          ClaimId, *CharacterId, Status, *Answer.LedgerReason, Answer.DeltaCopper,
		          Answer.BalanceAfter, Answer.EntryId,
		          Answer.bReplayed ? TEXT(" (a replay; nothing moved again)") : TEXT(""), *IdempotencyKey));
	}
	else if (Status == 404 || Status == 409)
	{
		// The status is part of the cause, so a 404 followed by a 409 counts as two faults and
		// each gets its line.
		Write(FString::Printf(TEXT("route %d"), Status), ELogVerbosity::Log,
		      FString::Printf(
		          TEXT("settlements: the settlement of claim %lld for %s answered HTTP %d: %s -- %s"),
		          ClaimId, *CharacterId, Status, *Answer.Reason.ToString(), *Answer.Sentence));
	}
	else if (Status == 401 || Status == 403)
	{
		Write(
		    FString::Printf(TEXT("credential %d"), Status), ELogVerbosity::Error,
		    FString::Printf(TEXT("settlements: the settlement of claim %lld for %s answered HTTP %d. The "
		                         "economy token this zone holds is not accepted, or does not carry "
		                         "economy:settle. A credential fault, not an outage; the next tick re-reads "
		                         "%s and asks again."),
		                    ClaimId, *CharacterId, Status, *ServiceTokenPath));
	}
	else
	{
		Write(FString::Printf(TEXT("status %d"), Status), ELogVerbosity::Error,
		      FString::Printf(
		          TEXT("settlements: the settlement of claim %lld for %s answered HTTP %d, which is "
		               "not an answer about a settlement: %s"),
		          ClaimId, *CharacterId, Status, *Body.Left(512)));
	}
}

const FVandrelTokenWording& UVandrelSettlementClient::GetTokenWording() const
{
	return Token;
}

FString UVandrelSettlementClient::DescribeTokenRead() const
{
	return FString::Printf(TEXT("settlements: an economy token was read from %s"), *ServiceTokenPath);
}

FString UVandrelSettlementClient::DescribeAddress() const
{
	return FString::Printf(TEXT("settlements: economy-service at %s, timeout %.1f s"), *BaseUrl,
	                       RequestTimeoutSeconds);
}

FString UVandrelSettlementClient::GetNoAddressLine() const
{
	return DescribeNoBaseUrl(TEXT("settlements:"), TEXT("economy-service"),
	                         TEXT("No act this zone answers will be settled with economy-service."));
}
