/*
 * Redeems join tickets with character-service and answers each waiting login with an
 * FVandrelAdmission. Redeem files the waiter under its ticket in PendingRedemptions and
 * SendRedemption posts the request; HandleRedemptionAnswer sorts the reply and CompleteRedemption
 * takes the entry out and runs its waiters. Logins that present the same ticket while a request is
 * in flight share its answer. Refused is kept for faults of the ticket itself, while trouble with
 * the service, the network or the zone's credential becomes Unavailable. Initialize has to run
 * first, since it normalises the address the requests are built on, and Deinitialize answers
 * whatever is still pending.
 */
#include "VandrelAdmissionClient.h"

#include "HttpModule.h"
#include "Interfaces/IHttpRequest.h"
#include "Interfaces/IHttpResponse.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"
#include "UObject/ClassBuilder.h"
#include "VandrelAdmissionAnswer.h"
#include "VandrelLookDocument.h"
#include "VandrelNetLog.h"
#include "VandrelServiceGlue.h"
#include "VandrelSheetClient.h"
#include "VandrelZoneRequest.h"

#include <utility>

IMPLEMENT_VANDREL_CLASS(UVandrelAdmissionClient, VandrelNet)
{
	Class.ConfigFile(TEXT("Game"))
	    .Config(TEXT("BaseUrl"), &UVandrelAdmissionClient::BaseUrl)
	    .Config(TEXT("RequestTimeoutSeconds"), &UVandrelAdmissionClient::RequestTimeoutSeconds);
}

namespace
{
FVandrelAdmission WithOutcome(EVandrelAdmissionOutcome Outcome)
{
	FVandrelAdmission Admission;
	Admission.Outcome = Outcome;
	return Admission;
}

FString WriteRedemptionBody(const FString& Ticket, const FString& RegionId)
{
	FString Body;
	const auto Writer = TJsonWriterFactory<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>::Create(&Body);
	Writer->WriteObjectStart();
	Writer->WriteValue(TEXT("ticket"), Ticket);
	// No region is written as an explicit null, so the member is present in every body and the
	// service never receives an empty string as a region id.
	if (RegionId.IsEmpty())
	{
		Writer->WriteNull(TEXT("region_id"));
	}
	else
	{
		Writer->WriteValue(TEXT("region_id"), RegionId);
	}
	Writer->WriteObjectEnd();
	Writer->Close();
	return Body;
}
} // namespace

UVandrelAdmissionClient::UVandrelAdmissionClient()
{
	RequestTimeoutSeconds = 3.0f;
}

void UVandrelAdmissionClient::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	// The configured address is replaced by its normalised form once, and the later requests build
	// on it. If the result is empty the client stays up but idle: CheckHealth returns at once and
	// Redeem answers Unavailable without sending.
	BaseUrl = VandrelZoneRequest::NormaliseAddress(BaseUrl);
	if (BaseUrl.IsEmpty())
	{
		UE_LOG(LogVandrelNet, Error, TEXT("%s"),
		       *DescribeNoBaseUrl(TEXT("admissions:"), TEXT("character-service"),
		                          TEXT("Every join on this zone will be refused.")));
		return;
	}
	UE_LOG(LogVandrelNet, Log, TEXT("admissions: character-service at %s"), *BaseUrl);
}

void UVandrelAdmissionClient::Deinitialize()
{
	// The entries are moved to a local map before a waiter runs, so a waiter that calls back into
	// this client cannot alter the map being walked. The key functions compare case, unlike the
	// default for FString keys, so tickets "aB" and "ab" stay separate entries.
	TMap<FString, TArray<FVandrelAdmissionWaiter>, FDefaultSetAllocator,
	     TStringCaseSensitiveMapKeyFuncs<TArray<FVandrelAdmissionWaiter>>>
	    Outstanding = std::move(PendingRedemptions);
	// A moved-from container should not be relied on to be empty, so it is emptied explicitly. An
	// answer that arrives late then finds no entry and cannot run a waiter twice.
	PendingRedemptions.Empty();
	if (Outstanding.Num() > 0)
	{
		// The number logged counts tickets, not logins: two waiters on one ticket are one
		// redemption.
		UE_LOG(
		    LogVandrelNet, Warning,
		    TEXT("admissions: shutting down with %d redemption(s) outstanding; their completions are being "
		         "run so none is left unanswered, though the connections they belong to have most likely "
		         "gone already"),
		    Outstanding.Num());
	}
	const FVandrelAdmission Unavailable = WithOutcome(EVandrelAdmissionOutcome::Unavailable);
	for (auto& Entry : Outstanding)
	{
		for (FVandrelAdmissionWaiter& Waiter : Entry.Value)
		{
			Waiter.ExecuteIfBound(Unavailable);
		}
	}
	Super::Deinitialize();
}

// The result is only logged. It does not switch Redeem on or off, so a service that starts after
// the zone is used as soon as it answers.
void UVandrelAdmissionClient::CheckHealth()
{
	if (BaseUrl.IsEmpty())
	{
		return;
	}
	const FHttpRequestRef Http = FHttpModule::Get().CreateRequest();
	Http->SetVerb(TEXT("GET"));
	Http->SetURL(BaseUrl + TEXT("/health"));
	Http->SetTimeout(RequestTimeoutSeconds);
	// The lambda captures a copy of the address and not the client, so it can still run after the
	// client has been destroyed.
	Http->OnProcessRequestComplete().BindLambda(
	    [Address = BaseUrl](FHttpRequestPtr, FHttpResponsePtr Response, bool bConnected)
	    {
		    if (bConnected && VandrelNet::HasResponse(true, Response.Get()))
		    {
			    UE_LOG(LogVandrelNet, Log, TEXT("admissions: %s answered a health check with HTTP %d"),
			           *Address, Response->GetResponseCode());
			    return;
		    }
		    UE_LOG(
		        LogVandrelNet, Error,
		        TEXT("admissions: %s did not answer a health check at startup. Every join on this zone will "
		             "be refused until it does."),
		        *Address);
	    });
	Http->ProcessRequest();
}

void UVandrelAdmissionClient::Redeem(const FString& Ticket, const FString& RegionId,
                                     FVandrelAdmissionWaiter Completion)
{
	// This and the next test answer the waiter before Redeem returns, so callers must be ready for
	// their completion to run inside the call. An empty ticket is the ticket's fault and gives
	// Refused; a missing address is the zone's and gives Unavailable.
	if (Ticket.IsEmpty())
	{
		Completion.ExecuteIfBound(WithOutcome(EVandrelAdmissionOutcome::Refused));
		return;
	}
	if (BaseUrl.IsEmpty())
	{
		Completion.ExecuteIfBound(WithOutcome(EVandrelAdmissionOutcome::Unavailable));
		return;
	}
	// Joining the pending entry keeps it to one redemption per ticket at a time. The request
	// already sent carries the first caller's RegionId; the one given here is not used.
	if (TArray<FVandrelAdmissionWaiter>* Waiting = PendingRedemptions.Find(Ticket))
	{
		Waiting->Add(std::move(Completion));
		UE_LOG(LogVandrelNet, Verbose,
		       TEXT("admissions: a second login joined a redemption already in flight"));
		return;
	}
	// The waiter is filed before the send because CompleteRedemption finds waiters by ticket. The
	// failure branch below depends on that entry, as does any answer, however early it comes.
	PendingRedemptions.Add(Ticket).Add(std::move(Completion));
	if (!SendRedemption(Ticket, RegionId))
	{
		// Nothing left the process and no answer will come: the waiter is
		// answered now rather than never.
		UE_LOG(LogVandrelNet, Error,
		       TEXT("admissions: the redemption could not be started (the HTTP module refused it -- see the "
		            "line above), so this join is refused as unavailable; it is NOT a bad ticket."));
		CompleteRedemption(Ticket, WithOutcome(EVandrelAdmissionOutcome::Unavailable));
	}
}

bool UVandrelAdmissionClient::SendRedemption(const FString& Ticket, const FString& RegionId)
{
	UVandrelSheetClient* Sheets = FindSheetClient();
	// Without a sheet client the request still goes out, with an empty authorization. TokenPath is
	// used for no more than telling the operator which token file to check after a 401 or 403.
	const FString Authorization = Sheets != nullptr ? Sheets->GetAuthorizationHeader() : FString();
	const FString TokenPath = Sheets != nullptr ? Sheets->GetServiceTokenPath() : FString();
	const FVandrelZoneRequest Request = FVandrelZoneRequest::Post(
	    BaseUrl, FVandrelRoute(TEXT("/zone/admissions")), WriteRedemptionBody(Ticket, RegionId),
	    Authorization, RequestTimeoutSeconds);
	// The answer may come after this object is gone, so the callbacks hold a weak pointer. A late
	// answer is then dropped, and no waiter is lost by it because Deinitialize has already
	// answered those pending.
	const TWeakObjectPtr<UVandrelAdmissionClient> Weak(this);
	return VandrelZoneRequest::StartWithOneResend(
	    this, Request, TEXT("admissions: character-service did not answer; retrying once"),
	    [Weak, Ticket, TokenPath](const FVandrelZoneAnswer& Answer)
	    {
		    if (UVandrelAdmissionClient* Client = Weak.Get())
		    {
			    Client->HandleRedemptionAnswer(Ticket, TokenPath, Answer);
		    }
	    },
	    [Weak](FVandrelZoneRequest& Again)
	    {
		    // The header is fetched again for the second try, so a token renewed since the first
		    // try is the one sent. If the client or its sheet client has gone, the header is
		    // cleared.
		    UVandrelAdmissionClient* Client = Weak.Get();
		    UVandrelSheetClient* Sheets = Client != nullptr ? Client->FindSheetClient() : nullptr;
		    Again.Authorization = Sheets != nullptr ? Sheets->GetAuthorizationHeader() : FString();
	    });
}

void UVandrelAdmissionClient::HandleRedemptionAnswer(const FString& Ticket, const FString& TokenPath,
                                                     const FVandrelZoneAnswer& Answer)
{
	// Each branch from here on completes the ticket exactly once and returns. A branch that
	// returned without completing would leave its logins waiting and make later ones with the same
	// ticket join a request that is already over.
	if (!Answer.bAnswered)
	{
		UE_LOG(LogVandrelNet, Error,
		       TEXT("admissions: character-service at %s could not be reached, twice. Every join is being "
		            "refused while this lasts, and that is NOT a bad ticket."),
		       *BaseUrl);
		CompleteRedemption(Ticket, WithOutcome(EVandrelAdmissionOutcome::Unavailable));
		return;
	}
	const int32 Status = Answer.HttpStatus;
	if (Status == 404)
	{
		UE_LOG(LogVandrelNet, Log, TEXT("admissions: the service refused a ticket"));
		CompleteRedemption(Ticket, WithOutcome(EVandrelAdmissionOutcome::Refused));
		return;
	}
	// A 422 counts against the ticket only when the body names that field. One about region_id,
	// for example, falls through to the general status branch and becomes Unavailable, so the
	// player is not told the ticket was bad.
	if (Status == 422 && VandrelAdmission::NamesTicket(Answer.Body))
	{
		UE_LOG(LogVandrelNet, Log, TEXT("admissions: the service refused a malformed ticket"));
		CompleteRedemption(Ticket, WithOutcome(EVandrelAdmissionOutcome::Refused));
		return;
	}
	// The outcome is the same as for other unexpected statuses; the branch exists for its log
	// line, which points at the zone's token and scopes.
	if (Status == 401 || Status == 403)
	{
		UE_LOG(
		    LogVandrelNet, Error,
		    TEXT(
		        "admissions: character-service refused this ZONE's credential (HTTP %d). Every join is "
		        "being refused while this lasts, and none of them is a bad ticket. Check the token at %s and "
		        "the principal's scopes."),
		    Status, TokenPath.IsEmpty() ? TEXT("(no sheet client)") : *TokenPath);
		CompleteRedemption(Ticket, WithOutcome(EVandrelAdmissionOutcome::Unavailable));
		return;
	}
	if (Status != 200)
	{
		UE_LOG(LogVandrelNet, Error,
		       TEXT("admissions: character-service answered HTTP %d, which is not an answer about a ticket"),
		       Status);
		CompleteRedemption(Ticket, WithOutcome(EVandrelAdmissionOutcome::Unavailable));
		return;
	}
	TSharedPtr<FJsonObject> Body;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Answer.Body), Body) || !Body)
	{
		UE_LOG(LogVandrelNet, Error, TEXT("admissions: a 200 whose body this client could not read"));
		CompleteRedemption(Ticket, WithOutcome(EVandrelAdmissionOutcome::Unavailable));
		return;
	}
	FVandrelAdmission Admission;
	const EVandrelSavedPosition Position = VandrelAdmission::ReadGranted(*Body, Admission);
	// ReadGranted sets Granted even when ids are missing and leaves those strings empty, so this
	// test is what stops such an answer. The partly filled record is dropped and the waiters get a
	// new one that holds just the Unavailable outcome.
	if (Admission.CharacterId.IsEmpty() || Admission.AccountId.IsEmpty())
	{
		UE_LOG(
		    LogVandrelNet, Error,
		    TEXT("admissions: a 200 that named no character or no account; refusing rather than seating an "
		         "anonymous pawn"));
		CompleteRedemption(Ticket, WithOutcome(EVandrelAdmissionOutcome::Unavailable));
		return;
	}
	UE_LOG(LogVandrelNet, Log,
	       TEXT("admissions: granted -- character %s (%s), level %d, stats v%lld, %s, %s"),
	       *Admission.CharacterId, *Admission.Name, Admission.Level,
	       static_cast<long long>(Admission.StatsVersion),
	       *VandrelAdmission::PositionPhrase(Position, Admission),
	       *VandrelLook::AppearanceStateLine(Admission.AppearanceState, Admission.Look,
	                                         Admission.AppearanceProblem));
	CompleteRedemption(Ticket, Admission);
}

void UVandrelAdmissionClient::CompleteRedemption(const FString& Ticket, const FVandrelAdmission& Admission)
{
	TArray<FVandrelAdmissionWaiter> Waiters;
	// The entry leaves the map before the waiters run. A waiter that redeems the same ticket again
	// thus starts a new request and does not grow the array being walked. A second completion for
	// the ticket, or one after Deinitialize, finds no entry and is merely logged.
	if (!PendingRedemptions.RemoveAndCopyValue(Ticket, Waiters))
	{
		UE_LOG(LogVandrelNet, Warning,
		       TEXT("admissions: a redemption completed for a ticket nothing was waiting on"));
		return;
	}
	// Waiters run in the order they joined, and all receive the same admission, so one grant can
	// reach several logins.
	for (FVandrelAdmissionWaiter& Waiter : Waiters)
	{
		Waiter.ExecuteIfBound(Admission);
	}
}
