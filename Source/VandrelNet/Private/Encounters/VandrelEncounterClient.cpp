/*
 * Reports the opening and the resolution of fights to ecosystem-service and fetches a region's
 * neighbours. Open and Resolve check with CanSend, build a body and go through Send, whose answers
 * end in HandleAnswer. Order keeps track of opens still on the wire: a resolution of such an
 * encounter is held until ReleaseHeld sends it, so the service does not get it ahead of its open.
 * RequestsInFlight counts held resolutions as well as sent requests, so each raise needs its
 * matching Lower. RequestNeighbours stands apart from the token, the order and these counters.
 */
#include "VandrelEncounterClient.h"

#include "UObject/ClassBuilder.h"
#include "VandrelEcosystemService.h"
#include "VandrelNetLog.h"
#include "VandrelZoneCounters.h"
#include "VandrelZoneRequest.h"

// Ties these three properties to the Game config; the constructor supplies the values BaseUrl and
// ServiceTokenPath have when the config names none.
IMPLEMENT_VANDREL_CLASS(UVandrelEncounterClient, VandrelNet)
{
	Class.ConfigFile(TEXT("Game"))
	    .Config(TEXT("BaseUrl"), &UVandrelEncounterClient::BaseUrl)
	    .Config(TEXT("ServiceTokenPath"), &UVandrelEncounterClient::ServiceTokenPath)
	    .Config(TEXT("RequestTimeoutSeconds"), &UVandrelEncounterClient::RequestTimeoutSeconds);
}

namespace
{
const FVandrelTokenWording Token{
    TEXT("encounters: no service token (%s: %s), so no fight this zone resolves reaches ecosystem-service "
         "and no "
         "world first can be written. Nothing is being sent -- this is NOT a service outage."),
    TEXT("ecosystem-service"), TEXT("ecosystem:encounter")};

const FVandrelNotSentWording NotSent{
    TEXT("the encounter id is empty, which is a bug in the caller and not a fault on this host"), nullptr,
    TEXT("this zone holds no usable ecosystem token"),
    TEXT("this zone has no address for ecosystem-service (BaseUrl is empty)"),
    TEXT("no cause this class can see -- the senders and DescribeWhyNotSent disagree, which is a bug in "
         "VandrelEncounterClient")};

// The %s in each line takes the phrase of what was being attempted, such as "opening a fight", so
// a rewording has to keep exactly one.
const FVandrelAttemptWording Attempt{
    nullptr, TEXT("encounters: not attempting %s -- this zone holds no ecosystem token"),
    TEXT("encounters: not attempting %s -- no address for ecosystem-service")};
} // namespace

UVandrelEncounterClient::UVandrelEncounterClient()
{
	// Loopback, so that a zone missing this key sends its ecosystem token nowhere off its host.
	BaseUrl = TEXT("http://127.0.0.1:8006");
	ServiceTokenPath = TEXT("/etc/vandrel/ecosystem-service.token");
}

// Returns false without running OnAnswered when there is no address or no region. Once a request
// has started, its answer gives one call to OnAnswered, with bRead telling whether the edges are
// usable and Sentence saying why not.
bool UVandrelEncounterClient::RequestNeighbours(FName Region, FVandrelNeighboursAnswered OnAnswered)
{
	if (BaseUrl.IsEmpty() || Region.IsNone())
	{
		return false;
	}
	const FString RegionText = Region.ToString().ToLower();
	// The table of neighbours is public: no credential goes with it.
	const FVandrelZoneRequest Request = FVandrelZoneRequest::Get(
	    BaseUrl, FVandrelRoute(TEXT("/ecosystem/regions/")).Id(RegionText), FString(), RequestTimeoutSeconds);
	// The callback captures the delegate and the region's text but not this client, so the answer
	// is still delivered if the client is gone by then.
	return VandrelZoneRequest::Start(
	    Request,
	    [OnAnswered = std::move(OnAnswered), RegionText](const FVandrelZoneAnswer& Answer)
	    {
		    FVandrelRegionNeighbours Neighbours;
		    Neighbours.HttpStatus = Answer.bAnswered ? Answer.HttpStatus : 0;
		    if (!Answer.bAnswered)
		    {
			    Neighbours.Sentence = TEXT("ecosystem-service did not answer");
		    }
		    else if (Answer.HttpStatus != 200)
		    {
			    Neighbours.Sentence =
			        FString::Printf(TEXT("ecosystem-service answered HTTP %d"), Answer.HttpStatus);
		    }
		    else
		    {
			    Neighbours.bRead = VandrelEcosystemService::ReadNeighbours(Answer.Body, Neighbours.Edges,
			                                                               Neighbours.Sentence);
		    }
		    if (Neighbours.bRead)
		    {
			    UE_LOG(LogVandrelNet, Log, TEXT("encounters: the neighbours of %s were read (%d edge(s))"),
			           *RegionText, Neighbours.Edges.Num());
		    }
		    else
		    {
			    UE_LOG(LogVandrelNet, Warning, TEXT("encounters: the neighbours of %s were NOT read: %s"),
			           *RegionText, *Neighbours.Sentence);
		    }
		    OnAnswered.ExecuteIfBound(Neighbours);
	    });
}

// The gate in front of Open and Resolve. The token is reloaded first, so both the check and the
// request built afterwards in Send use the current one.
bool UVandrelEncounterClient::CanSend(const FString& EncounterId, const TCHAR* Phrase)
{
	ReloadServiceTokenIfChanged();
	// Returns without a log line of its own; DescribeWhyNotSent is given the id, so it can name
	// this cause.
	if (EncounterId.IsEmpty())
	{
		return false;
	}
	return VandrelNotSent::CanAttempt(Attempt, DescribeServiceAsHeld(nullptr), Phrase);
}

// True means only that the request was started. How the open was answered shows in the counters
// and the log, as OnResolutionAnswered is run for resolutions alone.
bool UVandrelEncounterClient::Open(const FString& EncounterId, FName Region, const FString& CreatureId,
                                   int32 CreatureLevel)
{
	if (!CanSend(EncounterId, TEXT("opening a fight")))
	{
		return false;
	}
	return Send(true, EncounterId, BaseUrl + TEXT("/ecosystem/encounters"),
	            VandrelEcosystemService::WriteOpenBody(EncounterId, Region, CreatureId, CreatureLevel));
}

// True means sent or held, and in both cases the outcome comes later through OnResolutionAnswered.
// On false nothing is queued and that delegate is not run.
bool UVandrelEncounterClient::Resolve(const FString& EncounterId, const FString& Resolution, int32 Heads,
                                      const FString& AbilityId, const FString& RedirectedTo, double Scorch,
                                      const TArray<FVandrelEncounterParticipant>& Participants)
{
	if (!CanSend(EncounterId, TEXT("a resolution")))
	{
		return false;
	}
	const FString Url =
	    BaseUrl +
	    FVandrelRoute(TEXT("/ecosystem/encounters/")).Id(EncounterId).Then(TEXT("/resolution")).ToString();
	// Written before the hold is decided, because a held resolution is kept as finished text:
	// Participants and the other arguments are not needed again when it is sent.
	const FString Body = VandrelEcosystemService::WriteResolutionBody(Resolution, Heads, AbilityId,
	                                                                  RedirectedTo, Scorch, Participants);
	if (Order.HoldIfOpenOnWire(EncounterId, Url, Body))
	{
		// A held resolution counts as in flight although nothing has left yet; ReleaseHeld takes
		// this count back before it sends.
		++RequestsInFlight;
		UE_LOG(LogVandrelNet, Log,
		       TEXT("encounters: the resolution of encounter %s (%s) waits for its open to be answered"),
		       *EncounterId, *Resolution);
		return true;
	}
	return Send(false, EncounterId, Url, Body);
}

// Posts one body, for either kind. The token is copied from ServiceToken here, so a resolution
// that was held goes out with the token held at release and not the one from when it was asked
// for.
bool UVandrelEncounterClient::Send(bool bIsOpen, const FString& EncounterId, const FString& Url,
                                   const FString& Body)
{
	FVandrelZoneRequest Request;
	Request.Verb = TEXT("POST");
	Request.Url = Url;
	Request.Body = Body;
	Request.bHasBody = true;
	Request.Authorization = ServiceToken;
	Request.TimeoutSeconds = RequestTimeoutSeconds;
	// Has to be read before MarkOpenOnWire below, after which it could not tell a first open from
	// a repeated one. If a second open of the same encounter fails to start, the first is still
	// unanswered and the resolutions waiting for it must stay held.
	const bool bWasOnWire = bIsOpen && Order.IsOpenOnWire(EncounterId);
	if (bIsOpen)
	{
		// Before the start, so that a resolution asked for from here on waits.
		Order.MarkOpenOnWire(EncounterId);
	}
	// The handler is static and gets a weak pointer, and the token path is copied, so an answer
	// that outlives the client can still be logged in full.
	const TWeakObjectPtr<UVandrelEncounterClient> Weak(this);
	const FString TokenPath = ServiceTokenPath;
	const bool bStarted = VandrelZoneRequest::Start(
	    Request, [Weak, bIsOpen, EncounterId, TokenPath](const FVandrelZoneAnswer& Answer)
	    { HandleAnswer(Weak, bIsOpen, EncounterId, TokenPath, Answer); });
	if (bStarted)
	{
		++RequestsInFlight;
	}
	else if (bIsOpen && !bWasOnWire)
	{
		// An open that never left holds nothing back: nothing can answer it.
		ReleaseHeld(EncounterId);
	}
	return bStarted;
}

// A 201 is settled here as Done; everything else, no answer included, is left to the judgement
// that other writes share.
EVandrelWriteVerdict UVandrelEncounterClient::JudgeAnswer(const FVandrelZoneAnswer& Answer)
{
	if (Answer.bAnswered && Answer.HttpStatus == 201)
	{
		return EVandrelWriteVerdict::Done;
	}
	return VandrelNet::JudgeWriteAnswer(Answer.bAnswered, Answer.HttpStatus);
}

// Ends every open and resolution that was started: counts it, tells the listener, logs it, and for
// an open lets the held resolutions go. With the client gone only the logging is left, and nothing
// held is sent.
void UVandrelEncounterClient::HandleAnswer(const TWeakObjectPtr<UVandrelEncounterClient>& Client,
                                           bool bIsOpen, const FString& EncounterId, const FString& TokenPath,
                                           const FVandrelZoneAnswer& Answer)
{
	const EVandrelWriteVerdict Verdict = JudgeAnswer(Answer);
	UVandrelEncounterClient* Encounters = Client.Get();
	if (Encounters != nullptr)
	{
		if (bIsOpen)
		{
			VandrelZoneCounters::Count(Verdict, Encounters->OpensRecorded, Encounters->OpensRefused,
			                           Encounters->OpensUnanswered);
		}
		else
		{
			VandrelZoneCounters::Count(Verdict, Encounters->ResolutionsRecorded,
			                           Encounters->ResolutionsRefused, Encounters->ResolutionsUnanswered);
		}
		// Lowered before the delegate runs, so a listener that looks at RequestsInFlight no longer
		// finds this request in it.
		VandrelZoneCounters::Lower(Encounters->RequestsInFlight);
		if (!bIsOpen)
		{
			Encounters->OnResolutionAnswered.ExecuteIfBound(EncounterId, Verdict);
		}
	}

	const TCHAR* Kind = bIsOpen ? TEXT("open") : TEXT("resolution");
	const TCHAR* Id = *EncounterId;
	const int32 Status = Answer.HttpStatus;
	if (!Answer.bAnswered)
	{
		UE_LOG(
		    LogVandrelNet, Warning,
		    TEXT("encounters: nothing answered the %s of encounter %s, so the world was not told about it"),
		    Kind, Id);
	}
	else if (Verdict == EVandrelWriteVerdict::Done)
	{
		// A plain text search: it only chooses the words of this line.
		const bool bReplay =
		    !bIsOpen && Answer.Body.Contains(TEXT("\"replayed\":true"), ESearchCase::CaseSensitive);
		UE_LOG(LogVandrelNet, Log, TEXT("encounters: the %s of encounter %s answered HTTP %d%s"), Kind, Id,
		       Status, bReplay ? TEXT(" (a replay; it was already applied)") : TEXT(""));
	}
	else if (Status == 401 || Status == 403)
	{
		UE_LOG(LogVandrelNet, Error,
		       TEXT("encounters: the %s of encounter %s answered HTTP %d. The token in %s is not accepted by "
		            "ecosystem-service (401: wrong audience or stale) or does not carry ecosystem:encounter "
		            "(403: the scope was never granted to this zone's principal). A credential fault, not an "
		            "outage; nothing was recorded."),
		       Kind, Id, Status, *TokenPath);
	}
	else if (Status == 422)
	{
		UE_LOG(LogVandrelNet, Error,
		       TEXT("encounters: the %s of encounter %s answered HTTP 422: the service refused the BODY this "
		            "zone "
		            "sent. Not an outage; nothing was recorded. The service said: %s"),
		       Kind, Id, *Answer.Body.Left(512));
	}
	else
	{
		UE_LOG(LogVandrelNet, Error, TEXT("encounters: the %s of encounter %s answered HTTP %d: %s"), Kind,
		       Id, Status, *Answer.Body.Left(512));
	}

	// Done last, so the open's own line is logged before those of the resolutions it held. The
	// verdict does not matter: a refused or unanswered open releases them too, or they would wait
	// forever.
	if (bIsOpen && Encounters != nullptr)
	{
		Encounters->ReleaseHeld(EncounterId);
	}
}

// Sends what waited for this encounter's open, both after the open was answered and when it failed
// to start.
void UVandrelEncounterClient::ReleaseHeld(const FString& EncounterId)
{
	for (const FVandrelHeldResolution& Resolution : Order.TakeHeld(EncounterId))
	{
		// Takes back the count Resolve added, since Send raises it again on success. With one held
		// resolution the counter goes 1, 0, 1, and the answer brings it to 0.
		VandrelZoneCounters::Lower(RequestsInFlight);
		UE_LOG(LogVandrelNet, Log,
		       TEXT("encounters: the resolution of encounter %s, held behind its open, is sent now"),
		       *Resolution.EncounterId);
		// Sent as a resolution, so Send neither marks an open nor calls back into ReleaseHeld.
		if (!Send(false, Resolution.EncounterId, Resolution.Url, Resolution.Body))
		{
			// Its caller was told it would be sent: it finishes as nothing answered.
			++RequestsInFlight;
			// Goes through the usual handler so that the counter raised just above is lowered
			// again and OnResolutionAnswered runs, as it would for a request that got no answer.
			HandleAnswer(TWeakObjectPtr<UVandrelEncounterClient>(this), false, Resolution.EncounterId,
			             ServiceTokenPath, FVandrelZoneAnswer());
		}
	}
}

// The id is passed along so that an empty one can be named as the cause, ahead of looking for a
// fault in the token or the address.
FString UVandrelEncounterClient::DescribeWhyNotSent(const FString& EncounterId) const
{
	return DescribeWhyNotSentWith(NotSent, &EncounterId);
}

bool UVandrelEncounterClient::CanAttempt(const FString& Phrase)
{
	return CanAttemptWith(Attempt, Phrase);
}

// Returns a reference to a constant at namespace scope, so it stays valid for as long as the
// module is loaded.
const FVandrelTokenWording& UVandrelEncounterClient::GetTokenWording() const
{
	return Token;
}

// Names the file and never the token, as this text is meant to be read by people.
FString UVandrelEncounterClient::DescribeTokenRead() const
{
	return FString::Printf(TEXT("encounters: a service token was read from %s"), *ServiceTokenPath);
}

FString UVandrelEncounterClient::DescribeAddress() const
{
	return FString::Printf(TEXT("encounters: ecosystem-service at %s"), *BaseUrl);
}

FString UVandrelEncounterClient::GetNoAddressLine() const
{
	return DescribeNoBaseUrl(TEXT("encounters:"), TEXT("ecosystem-service"),
	                         TEXT("No fight this zone resolves will reach ecosystem-service."));
}
