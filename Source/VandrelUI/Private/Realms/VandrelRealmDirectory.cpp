/*
 * Fetches the list of realms over HTTP and picks the one to offer. Refresh sends the request,
 * HandleRealmListAnswer checks the transport and the status, and ParseRealmList replaces the held
 * list and passes its addresses to VandrelZoneAddress. A failure at any of these steps ends in
 * Fail, which empties the list and keeps the reason. bInFlight lets one request run at a time, and
 * SetState tells listeners when the state changes.
 */
#include "VandrelRealmDirectory.h"

#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Engine/GameInstance.h"
#include "HttpModule.h"
#include "Interfaces/IHttpResponse.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "VandrelContentClient.h"
#include "VandrelUILog.h"
#include "VandrelZoneAddress.h"

IMPLEMENT_VANDREL_CLASS(UVandrelRealmDirectory, VandrelUI)
{
	Class.ConfigFile(TEXT("Game"))
	    .Config(TEXT("PreferredRealmId"), &UVandrelRealmDirectory::PreferredRealmId)
	    .Function(TEXT("Refresh"), &UVandrelRealmDirectory::Refresh)
	    .Function(TEXT("GetRealms"), &UVandrelRealmDirectory::GetRealms)
	    .Function(TEXT("GetState"), &UVandrelRealmDirectory::GetState)
	    .Function(TEXT("GetLastFailure"), &UVandrelRealmDirectory::GetLastFailure)
	    .Function(TEXT("SetPreferredRealm"), &UVandrelRealmDirectory::SetPreferredRealm);
}

namespace
{
// A missing member and one of another type both read as empty, so an entry whose id is the number
// 7 is dropped just like one with no id.
FString StringMember(const FJsonObject& Entry, const TCHAR* Name)
{
	const TSharedPtr<FJsonValue> Value = Entry.TryGetField(Name);
	return Value.IsValid() && Value->Type == EJson::String ? Value->AsString() : FString();
}
} // namespace

UVandrelRealmDirectory::UVandrelRealmDirectory() = default;

void UVandrelRealmDirectory::Deinitialize()
{
	Realms.Empty();
	UGameInstanceSubsystem::Deinitialize();
}

// Setting the same state again tells nobody. A refresh still reaches listeners with its new list,
// because it passes through Loading before it returns to Ready.
void UVandrelRealmDirectory::SetState(EVandrelRealmListState NewState)
{
	if (State == NewState)
	{
		return;
	}
	// Stored before the broadcast, so a listener that asks for the state gets the new one.
	State = NewState;
	OnRealmsChanged.Broadcast(State);
}

void UVandrelRealmDirectory::Refresh()
{
	// A call made while a request is out is dropped, not queued; the answer on its way serves
	// both.
	if (bInFlight)
	{
		return;
	}
	const UVandrelContentClient* Content =
	    UGameInstance::GetSubsystem<UVandrelContentClient>(GetGameInstance());
	FString Base = Content != nullptr ? Content->GetBaseUrl() : FString();
	// Takes off every trailing slash, so that exactly one stands before "realms". A base made of
	// slashes alone ends up empty and fails below.
	while (Base.EndsWith(TEXT("/")))
	{
		Base.LeftChopInline(1);
	}
	if (Base.IsEmpty())
	{
		Fail(TEXT("no content-service base URL to build a realm list URL from -- check that BaseUrl in "
		          "DefaultGame.ini is QUOTED, because an unquoted // is a comment"));
		return;
	}
	// Set before the Loading broadcast, so a listener that calls Refresh in response is turned
	// away instead of sending a second request.
	bInFlight = true;
	SetState(EVandrelRealmListState::Loading);
	const FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
	Request->SetVerb(TEXT("GET"));
	Request->SetURL(Base + TEXT("/realms"));
	Request->SetHeader(TEXT("Accept"), TEXT("application/json"));
	// The answer can arrive after the directory is gone. The weak pointer then gives null and the
	// answer is ignored.
	const TWeakObjectPtr<UVandrelRealmDirectory> Weak(this);
	Request->OnProcessRequestComplete().BindLambda(
	    [Weak](FHttpRequestPtr, FHttpResponsePtr Response, bool bCompleted)
	    {
		    if (UVandrelRealmDirectory* Directory = Weak.Get())
		    {
			    Directory->HandleRealmListAnswer(Response, bCompleted);
		    }
	    });
	// Fail also clears bInFlight. Without that, a request that never started would block every
	// later Refresh.
	if (!Request->ProcessRequest())
	{
		Fail(TEXT("the realm list could not be reached"));
	}
}

void UVandrelRealmDirectory::HandleRealmListAnswer(FHttpResponsePtr Response, bool bCompleted)
{
	// Cleared first, so whichever way this answer turns out, Refresh can be called again.
	bInFlight = false;
	// Covers transport failures only. An error status such as 404 or 500 is a completed request
	// with a response and is told apart below.
	if (!bCompleted || !Response.IsValid())
	{
		Fail(TEXT("the realm list could not be reached"));
		return;
	}
	const int32 Status = Response->GetResponseCode();
	if (Status == 404)
	{
		Fail(TEXT("content-service has no /realms route -- the deployed service predates the realm registry, "
		          "so this needs a deploy and the realms migration rather than a network fix"));
		return;
	}
	if (Status != 200)
	{
		Fail(FString::Printf(TEXT("the realm list answered HTTP %d"), Status));
		return;
	}
	ParseRealmList(Response->GetContentAsString());
}

void UVandrelRealmDirectory::ParseRealmList(const FString& Body)
{
	TSharedPtr<FJsonObject> Document;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Body), Document) || !Document.IsValid())
	{
		Fail(TEXT("the realm list did not answer JSON"));
		return;
	}
	const TArray<TSharedPtr<FJsonValue>>* Rows = nullptr;
	if (!Document->TryGetArrayField(TEXT("realms"), Rows) || Rows == nullptr)
	{
		Fail(TEXT("the realm list has no realms array"));
		return;
	}
	// Gathered apart from Realms, which is replaced only once at least one entry is usable. One
	// bad row costs that row, not the whole list.
	TArray<FVandrelRealm> Kept;
	for (const TSharedPtr<FJsonValue>& Row : *Rows)
	{
		if (!Row.IsValid() || Row->Type != EJson::Object || !Row->AsObject().IsValid())
		{
			continue;
		}
		const FJsonObject& Entry = *Row->AsObject();
		FVandrelRealm Realm;
		Realm.Id = StringMember(Entry, TEXT("id"));
		Realm.Label = StringMember(Entry, TEXT("label"));
		Realm.Address = StringMember(Entry, TEXT("address"));
		Realm.StatusReason = StringMember(Entry, TEXT("status_reason"));
		Realm.Status = ParseRealmStatus(StringMember(Entry, TEXT("status")));
		const TSharedPtr<FJsonValue> Latency = Entry.TryGetField(TEXT("latency_ms"));
		// -1 marks a latency that is missing or not a number, which keeps it apart from a real 0.
		// Fractions are cut off: 41.9 becomes 41.
		Realm.LatencyMs = Latency.IsValid() && Latency->Type == EJson::Number
		                      ? static_cast<int32>(Latency->AsNumber())
		                      : -1;
		FDateTime Stale;
		const FString StaleText = StringMember(Entry, TEXT("stale_after"));
		// A time that is missing or is not ISO 8601 leaves the default FDateTime and does not drop
		// the realm.
		Realm.StaleAfter =
		    !StaleText.IsEmpty() && FDateTime::ParseIso8601(*StaleText, Stale) ? Stale : FDateTime();
		if (Realm.Id.IsEmpty() || Realm.Address.IsEmpty())
		{
			UE_LOG(LogVandrelUI, Warning,
			       TEXT("realms: dropping an entry with no id or no address (id '%s', address '%s')"),
			       *VandrelZoneAddress::ForLog(Realm.Id), *VandrelZoneAddress::ForLog(Realm.Address));
			continue;
		}
		Kept.Add(Realm);
	}
	if (Kept.IsEmpty())
	{
		Fail(TEXT("the realm list is empty -- no realm has is_listed set"));
		return;
	}
	Realms = Kept;
	LastFailure.Empty();
	TArray<FString> Addresses;
	for (const FVandrelRealm& Realm : Realms)
	{
		Addresses.Add(Realm.Address);
	}
	VandrelZoneAddress::SetListedRealms(Addresses);
	// Reads Realms, so it must follow the assignment above. The list is not empty at this point
	// and ChooseRealmIndex then gives a valid index, which is why Offered is used without a check.
	const TOptional<FVandrelRealm> Offered = GetPreferredRealm();
	UE_LOG(LogVandrelUI, Log, TEXT("realms: %d listed, offering '%s' at %s (%s)"), Realms.Num(),
	       *VandrelZoneAddress::ForLog(Offered->Label), *VandrelZoneAddress::ForLog(Offered->Address),
	       *VandrelZoneAddress::ForLog(Offered->StatusReason));
	// Comes last, so listeners find the list, the cleared failure and the listed addresses already
	// in place.
	SetState(EVandrelRealmListState::Ready);
}

// Stores the reason and empties the list before it changes the state, so a listener told of
// Unavailable can read why and finds no old realms.
void UVandrelRealmDirectory::Fail(const FString& Reason)
{
	bInFlight = false;
	LastFailure = Reason;
	Realms.Empty();
	UE_LOG(LogVandrelUI, Warning, TEXT("realms: %s"), *Reason);
	SetState(EVandrelRealmListState::Unavailable);
}

// The command line goes before the saved preference for this run and does not overwrite it. An
// empty switch value counts as none.
TOptional<FVandrelRealm> UVandrelRealmDirectory::GetPreferredRealm() const
{
	FString Chosen;
	if (!FParse::Value(FCommandLine::Get(), TEXT("-VandrelRealm="), Chosen) || Chosen.IsEmpty())
	{
		Chosen = PreferredRealmId;
	}
	const int32 Index = ChooseRealmIndex(Realms, Chosen);
	if (Index < 0)
	{
		return TOptional<FVandrelRealm>();
	}
	return TOptional<FVandrelRealm>(Realms[Index]);
}

// Gives -1 only for an empty list. With ids a, b and c, "B" gives 1, while an empty or unknown id
// gives 0, the first realm in the order of the list.
int32 UVandrelRealmDirectory::ChooseRealmIndex(const TArray<FVandrelRealm>& InRealms, const FString& RealmId)
{
	if (InRealms.IsEmpty())
	{
		return -1;
	}
	if (RealmId.IsEmpty())
	{
		return 0;
	}
	for (int32 Index = 0; Index < InRealms.Num(); ++Index)
	{
		if (InRealms[Index].Id.Equals(RealmId, ESearchCase::IgnoreCase))
		{
			return Index;
		}
	}
	// A preference naming a retired realm falls back to the starting zone.
	return 0;
}

void UVandrelRealmDirectory::SetPreferredRealm(const FString& RealmId)
{
	// Ignores case as ChooseRealmIndex does, so an id that differs only in case would pick the
	// same realm and needs no save.
	if (RealmId.Equals(PreferredRealmId, ESearchCase::IgnoreCase))
	{
		return;
	}
	// Not checked against Realms, so a preference can be set before the list has arrived; an id
	// that is not listed is settled in ChooseRealmIndex.
	PreferredRealmId = RealmId;
	SaveConfig();
	UE_LOG(LogVandrelUI, Log, TEXT("realms: preferred realm is now '%s'"),
	       *VandrelZoneAddress::ForLog(PreferredRealmId));
	// Broadcast directly, because SetState would stay silent on an unchanged state. Listeners must
	// therefore expect a call that brings the same state but a different preferred realm.
	OnRealmsChanged.Broadcast(State);
}
