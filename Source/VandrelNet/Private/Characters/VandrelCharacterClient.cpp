/*
 * Reads the signed-in account's character list from character-service and obtains the ticket for
 * entering with one of them. Refresh and RequestAdmission each send one HTTP request at a time,
 * guarded by their own in-flight flag, and both need a base URL and an authorization header from
 * the auth client. A roster answer goes through HandleRosterAnswer and ReadRoster into the stored
 * list, and SetState announces the result. An admission answer ends in DeliverTicket, which hands
 * the ticket to the local player and broadcasts whether it worked.
 */
#include "VandrelCharacterClient.h"

#include "Engine/GameInstance.h"
#include "HttpModule.h"
#include "Interfaces/IHttpResponse.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/EngineFlavour.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "UObject/ClassBuilder.h"
#include "VandrelAppearanceClient.h"
#include "VandrelAuthClient.h"
#include "VandrelLocalPlayer.h"
#include "VandrelNetBuild.h"
#include "VandrelNetLog.h"
#include "VandrelServiceUrl.h"
#include "VandrelZoneRequest.h"

#include <utility>

IMPLEMENT_VANDREL_CLASS(UVandrelCharacterClient, VandrelNet)
{
	Class.ConfigFile(TEXT("Game"))
	    .Config(TEXT("BaseUrl"), &UVandrelCharacterClient::BaseUrl)
	    .Function(TEXT("Refresh"), &UVandrelCharacterClient::Refresh)
	    .Function(TEXT("Clear"), &UVandrelCharacterClient::Clear)
	    .Function(TEXT("GetCount"), &UVandrelCharacterClient::GetCount)
	    .Function(TEXT("GetLimit"), &UVandrelCharacterClient::GetLimit)
	    .Function(TEXT("GetNameHoldDays"), &UVandrelCharacterClient::GetNameHoldDays)
	    .Function(TEXT("GetNameMinLength"), &UVandrelCharacterClient::GetNameMinLength)
	    .Function(TEXT("GetNameMaxLength"), &UVandrelCharacterClient::GetNameMaxLength)
	    .Function(TEXT("GetState"), &UVandrelCharacterClient::GetState)
	    .Function(TEXT("IsAdmissionInFlight"), &UVandrelCharacterClient::IsAdmissionInFlight);
}

UVandrelCharacterClient::UVandrelCharacterClient() = default;

bool UVandrelCharacterClient::ShouldCreateSubsystem(UObject* Outer) const
{
	// A dedicated server has no instance of this subsystem, so code that also runs there must
	// expect a null lookup.
	return !IsRunningDedicatedServer();
}

void UVandrelCharacterClient::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	BaseUrl = VandrelServiceUrl::ChoosePinned(ConfigSection, TEXT("BaseUrl"), BaseUrl,
	                                          VandrelNetBuild::CharacterBaseUrl());
	while (BaseUrl.EndsWith(TEXT("/")))
	{
		BaseUrl.LeftChopInline(1);
	}
	// An empty address is logged but does not stop the subsystem. Refresh and RequestAdmission
	// test for it again and report the failure to their listeners.
	if (BaseUrl.IsEmpty())
	{
		UE_LOG(
		    LogVandrelNet, Error,
		    TEXT(
		        "characters: no BaseUrl is configured -- check that the value in DefaultGame.ini is QUOTED, "
		        "because an unquoted // is a comment. Nobody will get past the login screen in this build."));
		return;
	}
	UE_LOG(LogVandrelNet, Log, TEXT("character-service at %s"), *BaseUrl);
}

void UVandrelCharacterClient::Deinitialize()
{
	Characters.Empty();
	Super::Deinitialize();
}

UVandrelAuthClient* UVandrelCharacterClient::FindAuthClient() const
{
	return UGameInstance::GetSubsystem<UVandrelAuthClient>(GetGameInstance());
}

// Broadcasts on each call, even when the state is the same as before, so listeners also hear of a
// second failure in a row. While bHoldBroadcasts is set the state changes silently.
void UVandrelCharacterClient::SetState(EVandrelCharacterListState NewState)
{
	State = NewState;
	if (!bHoldBroadcasts)
	{
		OnCharactersChanged.Broadcast(NewState);
	}
}

// Goes back to the Loading state with an empty list and no failure text. It sends no request; a
// caller that wants a new list has to call Refresh.
void UVandrelCharacterClient::Clear()
{
	Characters.Empty();
	Limit = NameHoldDays = NameMinLength = NameMaxLength = 0;
	LastFailure.Empty();
	SetState(EVandrelCharacterListState::Loading);
}

// The one way into the Unavailable state. The list and limits are emptied and the reason is stored
// before SetState broadcasts, so a listener finds no stale characters and can already read
// LastFailure.
void UVandrelCharacterClient::MarkUnavailable(const FString& Reason)
{
	Characters.Empty();
	Limit = NameHoldDays = NameMinLength = NameMaxLength = 0;
	LastFailure = Reason;
	UE_LOG(LogVandrelNet, Warning, TEXT("characters: %s"), *Reason);
	SetState(EVandrelCharacterListState::Unavailable);
}

void UVandrelCharacterClient::Refresh()
{
	// A call made during a running read is dropped without a broadcast; its caller hears the
	// outcome of the read already under way.
	if (bRosterInFlight)
	{
		return;
	}
	if (BaseUrl.IsEmpty())
	{
		MarkUnavailable(TEXT("no character-service URL is configured in this build"));
		return;
	}
	const UVandrelAuthClient* Auth = FindAuthClient();
	if (Auth == nullptr)
	{
		MarkUnavailable(TEXT("no auth client on the game instance, so no request can be authorised"));
		return;
	}
	FString Authorization;
	if (!Auth->GetAuthorizationHeader(Authorization))
	{
		MarkUnavailable(TEXT("there is no usable session, so this account's characters cannot be read"));
		return;
	}
	// Raised before the Loading broadcast, so a listener that calls Refresh from that event
	// returns at the check above instead of starting a second request.
	bRosterInFlight = true;
	SetState(EVandrelCharacterListState::Loading);
	const FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
	Request->SetVerb(TEXT("GET"));
	Request->SetURL(BaseUrl + TEXT("/player/characters"));
	Request->SetHeader(TEXT("Accept"), TEXT("application/json"));
	Request->SetHeader(TEXT("Authorization"), Authorization);
	// The request can outlive this object, so the callback holds a weak pointer and drops the
	// answer once the client is gone.
	const TWeakObjectPtr<UVandrelCharacterClient> Weak(this);
	Request->OnProcessRequestComplete().BindLambda(
	    [Weak](FHttpRequestPtr, FHttpResponsePtr Response, bool bConnected)
	    {
		    if (UVandrelCharacterClient* Client = Weak.Get())
		    {
			    // A failed connection is passed on as a null response, which leaves the handler
			    // with a single test for "not reached".
			    Client->HandleRosterAnswer(bConnected ? Response : FHttpResponsePtr());
		    }
	    });
	if (!Request->ProcessRequest())
	{
		// A request that never starts never completes: end the read here.
		bRosterInFlight = false;
		MarkUnavailable(TEXT("character-service could not be reached"));
	}
}

void UVandrelCharacterClient::HandleRosterAnswer(FHttpResponsePtr Response)
{
	// Cleared before any state is announced, so a listener that reacts to this answer by calling
	// Refresh is not turned away.
	bRosterInFlight = false;
	if (!Response.IsValid())
	{
		MarkUnavailable(TEXT("character-service could not be reached"));
		return;
	}
	const int32 Status = Response->GetResponseCode();
	switch (Status)
	{
	case 200:
		ReadRoster(Response->GetContentAsString());
		return;
	case 401:
		MarkUnavailable(TEXT("character-service did not accept this session; it may have expired, or this "
		                     "build's player-token audience may not match the service's"));
		return;
	case 403:
		MarkUnavailable(TEXT("character-service refused this token as not a player's -- a zone or operator "
		                     "token cannot read a player's own list"));
		return;
	case 404:
	case 405:
		MarkUnavailable(FString::Printf(
		    TEXT("character-service has no player surface (HTTP %d) -- the deployed build predates it"),
		    Status));
		return;
	default:
		MarkUnavailable(FString::Printf(TEXT("character-service answered HTTP %d"), Status));
		return;
	}
}

// Parses a roster from the service or, through LoadRosterFile, from a file. A document that is not
// JSON or lacks the array makes the whole list unavailable, whereas a bad entry costs just that
// entry.
void UVandrelCharacterClient::ReadRoster(const FString& Text)
{
	TSharedPtr<FJsonObject> Document;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Document) || !Document.IsValid())
	{
		MarkUnavailable(TEXT("character-service did not answer JSON"));
		return;
	}
	const TArray<TSharedPtr<FJsonValue>>* Entries = nullptr;
	if (!Document->TryGetArrayField(TEXT("characters"), Entries) || Entries == nullptr)
	{
		MarkUnavailable(TEXT("character-service answered without a characters array"));
		return;
	}
	// Rows are gathered in a local array and moved into Characters after the loop, so the member
	// is not seen half filled.
	TArray<FVandrelCharacterSummary> Read;
	for (const TSharedPtr<FJsonValue>& Entry : *Entries)
	{
		const TSharedPtr<FJsonObject>* Row = nullptr;
		// An entry that is not an object, such as a null or a number, is skipped without a log
		// line.
		if (!Entry.IsValid() || Entry->Type != EJson::Object || !Entry->TryGetObject(Row) || Row == nullptr ||
		    !Row->IsValid())
		{
			continue;
		}
		const FJsonObject& Object = **Row;
		FVandrelCharacterSummary Summary;
		// The results of these reads are ignored: a missing name or level leaves the summary's
		// default, and the id is the one field that decides whether the row is kept.
		Object.TryGetStringField(TEXT("id"), Summary.Id);
		Object.TryGetStringField(TEXT("name"), Summary.Name);
		Object.TryGetStringField(TEXT("calling_id"), Summary.CallingId);
		Object.TryGetStringField(TEXT("people_id"), Summary.PeopleId);
		Object.TryGetNumberField(TEXT("level"), Summary.Level);
		FString LookError;
		// A refused look gives a warning and does not remove the character from the list.
		if (UVandrelAppearanceClient::ParseLook(*Row, Summary.Look, LookError) == 2)
		{
			UE_LOG(LogVandrelNet, Warning,
			       TEXT("characters: %s's appearance was refused (%s); select shows the "
			            "empty look"),
			       *Summary.Id, *LookError);
		}
		UVandrelAppearanceClient::ParseLookRevision(*Row, Summary);
		// Without an id a character could not be named in an admission request. Three entries with
		// one lacking its id leave a list of two.
		if (Summary.Id.IsEmpty())
		{
			UE_LOG(LogVandrelNet, Warning,
			       TEXT("characters: an entry had no id and was dropped; the count will "
			            "be short"));
			continue;
		}
		Read.Add(std::move(Summary));
	}
	Characters = std::move(Read);
	// These stand when the answer leaves out the matching key, since a failed TryGetNumberField
	// does not touch its output. An answer with just "limit": 5 gives a limit of 5 and still 30
	// hold days.
	Limit = 8;
	NameHoldDays = 30;
	NameMinLength = 0;
	NameMaxLength = 0;
	Document->TryGetNumberField(TEXT("limit"), Limit);
	Document->TryGetNumberField(TEXT("name_hold_days"), NameHoldDays);
	Document->TryGetNumberField(TEXT("name_min_length"), NameMinLength);
	Document->TryGetNumberField(TEXT("name_max_length"), NameMaxLength);
	LastFailure.Empty();
	UE_LOG(LogVandrelNet, Log, TEXT("characters: %d of %d, names held %d day(s)"), Characters.Num(), Limit,
	       NameHoldDays);
	// Comes last, so a listener to Ready reads the new list, the limits and an empty LastFailure
	// together.
	SetState(EVandrelCharacterListState::Ready);
}

void UVandrelCharacterClient::LoadRosterFile(const FString& Text, const FString& SwitchName)
{
	UE_LOG(
	    LogVandrelNet, Warning,
	    TEXT("characters: %s is a capture switch; this roster is a file, not an account, and none of it can "
	         "be played"),
	    *SwitchName);
	// ReadRoster announces its result through SetState, and the hold silences that for both
	// success and failure. A caller has to look at the state itself after this returns.
	bHoldBroadcasts = true;
	ReadRoster(Text);
	bHoldBroadcasts = false;
}

// Asks for an entry ticket for one character. Apart from a call dropped because another is
// running, the outcome arrives through OnAdmissionTicketReady. A refusal found here is broadcast
// before this method returns, so a caller must bind its listener first.
void UVandrelCharacterClient::RequestAdmission(const FString& CharacterId)
{
	if (bAdmissionInFlight)
	{
		return;
	}
	FString Authorization;
	const UVandrelAuthClient* Auth = FindAuthClient();
	// The first failed condition supplies the reason, and the order matters: Auth is tested for
	// null before the last branch uses it, and that branch also fills Authorization for the
	// request below.
	const TCHAR* Refusal = nullptr;
	if (CharacterId.IsEmpty())
	{
		Refusal = TEXT("no character was chosen");
	}
	else if (BaseUrl.IsEmpty())
	{
		Refusal = TEXT("character-service is not configured in this build");
	}
	else if (Auth == nullptr)
	{
		Refusal = TEXT("there is no auth client to authorise the request");
	}
	else if (!Auth->GetAuthorizationHeader(Authorization))
	{
		Refusal = TEXT("your session has expired -- sign in again");
	}
	if (Refusal != nullptr)
	{
		DeliverTicket(false, FString(), Refusal);
		return;
	}
	bAdmissionInFlight = true;
	const FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
	Request->SetVerb(TEXT("POST"));
	Request->SetURL(
	    BaseUrl +
	    FVandrelRoute(TEXT("/player/characters/")).Id(CharacterId).Then(TEXT("/admission")).ToString());
	Request->SetHeader(TEXT("Accept"), TEXT("application/json"));
	Request->SetHeader(TEXT("Authorization"), Authorization);
	Request->SetHeader(TEXT("Content-Type"), TEXT("application/json"));
	// The character is named in the path, so the body is an empty JSON object that matches the
	// declared content type.
	Request->SetContentAsString(TEXT("{}"));
	const TWeakObjectPtr<UVandrelCharacterClient> Weak(this);
	Request->OnProcessRequestComplete().BindLambda(
	    [Weak](FHttpRequestPtr, FHttpResponsePtr Response, bool bConnected)
	    {
		    if (UVandrelCharacterClient* Client = Weak.Get())
		    {
			    Client->HandleAdmissionAnswer(bConnected ? Response : FHttpResponsePtr());
		    }
	    });
	if (!Request->ProcessRequest())
	{
		// No callback is expected for a request that did not start, so the flag is lowered here;
		// otherwise later calls would be dropped. It is lowered before the broadcast so that a
		// listener may try again at once.
		bAdmissionInFlight = false;
		DeliverTicket(false, FString(), TEXT("character-service could not be reached"));
	}
}

// Turns the answer into one DeliverTicket call. Status 201 with a ticket is the single success; a
// 200 would fall to the default case and be reported as a failure.
void UVandrelCharacterClient::HandleAdmissionAnswer(FHttpResponsePtr Response)
{
	bAdmissionInFlight = false;
	if (!Response.IsValid())
	{
		DeliverTicket(false, FString(), TEXT("character-service could not be reached"));
		return;
	}
	const int32 Status = Response->GetResponseCode();
	if (Status == 201)
	{
		TSharedPtr<FJsonObject> Answer;
		if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Response->GetContentAsString()),
		                                  Answer) ||
		    !Answer.IsValid())
		{
			DeliverTicket(false, FString(),
			              TEXT("character-service answered something this client could not read"));
			return;
		}
		FString Ticket;
		const TSharedPtr<FJsonValue> Value = Answer->TryGetField(TEXT("ticket"));
		// The type test keeps a number from being converted into ticket text, and an empty string
		// counts as no ticket.
		if (!Value.IsValid() || Value->Type != EJson::String || !Value->TryGetString(Ticket) ||
		    Ticket.IsEmpty())
		{
			DeliverTicket(false, FString(), TEXT("character-service issued no ticket"));
			return;
		}
		DeliverTicket(true, Ticket, FString());
		return;
	}
	switch (Status)
	{
	case 401:
		DeliverTicket(false, FString(), TEXT("your session has expired -- sign in again"));
		return;
	case 404:
		DeliverTicket(false, FString(), TEXT("that character is not on this account"));
		return;
	case 429:
		DeliverTicket(false, FString(), TEXT("too many pending entries -- wait a moment and try again"));
		return;
	default:
		DeliverTicket(false, FString(), FString::Printf(TEXT("character-service answered HTTP %d"), Status));
		return;
	}
}

// Ends an admission attempt with exactly one broadcast. The ticket itself goes to the local player
// and appears neither in the event nor in the log; listeners get just the result and, on failure,
// a reason they can show.
void UVandrelCharacterClient::DeliverTicket(bool bGranted, const FString& Ticket, const FString& Reason)
{
	if (!bGranted)
	{
		UE_LOG(LogVandrelNet, Warning, TEXT("no admission ticket: %s"), *Reason);
		OnAdmissionTicketReady.Broadcast(false, Reason);
		return;
	}
	const UGameInstance* GameInstance = GetGameInstance();
	UVandrelLocalPlayer* Player =
	    GameInstance != nullptr ? Cast<UVandrelLocalPlayer>(GameInstance->GetFirstGamePlayer()) : nullptr;
	// A granted ticket with no UVandrelLocalPlayer to hold it is reported as a failure, because
	// listeners told of a success would find no ticket on the player.
	if (Player == nullptr)
	{
		UE_LOG(LogVandrelNet, Error,
		       TEXT("an admission ticket was issued and the local player is not a UVandrelLocalPlayer, so it "
		            "cannot be carried. Check LocalPlayerClassName in DefaultEngine.ini."));
		OnAdmissionTicketReady.Broadcast(false, TEXT("this build cannot carry an entry ticket"));
		return;
	}
	// The ticket is stored before the broadcast, so a listener that acts on the success finds it
	// already in place.
	Player->HoldTicket(Ticket);
	OnAdmissionTicketReady.Broadcast(true, FString());
}
