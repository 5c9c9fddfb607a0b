/*
 * Keeps the held content in step with content-service through two chained requests: a small
 * version answer first, then the whole bundle if the version or the ecosystem tick calls for it.
 * Refresh starts the chain, HandleVersionAnswer decides whether to go on, and HandleBundleAnswer
 * passes the body to VandrelContent::ParseBundle. One flag, bVersionInFlight, spans both requests,
 * and a path that ended without clearing it would block later refreshes. Initialize must have
 * chosen BaseUrl before anything is sent. SendGet also carries the creation catalogue's request.
 */
#include "VandrelContentClient.h"

#include "Dom/JsonObject.h"
#include "HttpModule.h"
#include "Interfaces/IHttpResponse.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/EngineFlavour.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "UObject/ClassBuilder.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelContentRead.h"
#include "VandrelNetBuild.h"
#include "VandrelNetLog.h"
#include "VandrelServiceUrl.h"

IMPLEMENT_VANDREL_CLASS(UVandrelContentClient, VandrelNet)
{
	Class.Function(TEXT("Refresh"), &UVandrelContentClient::Refresh)
	    .Function(TEXT("RefreshCatalogue"), &UVandrelContentClient::RefreshCatalogue)
	    .Function(TEXT("GetServiceState"), &UVandrelContentClient::GetServiceState)
	    .Function(TEXT("GetContentVersion"), &UVandrelContentClient::GetContentVersion)
	    .Function(TEXT("GetCatalogueState"), &UVandrelContentClient::GetCatalogueState);
}

UVandrelContentClient::UVandrelContentClient() = default;

void UVandrelContentClient::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	FString Configured;
	GConfig->GetString(ConfigSection, TEXT("BaseUrl"), Configured, GGameIni);
	BaseUrl = VandrelServiceUrl::ChoosePinned(ConfigSection, TEXT("BaseUrl"), Configured,
	                                          VandrelNetBuild::ContentBaseUrl());
	// A missing key leaves RefreshSeconds at the value it already had.
	GConfig->GetFloat(ConfigSection, TEXT("RefreshSeconds"), RefreshSeconds, GGameIni);
	UE_LOG(LogVandrelNet, Log, TEXT("content-service at %s"), *BaseUrl);

	// Polling is for dedicated servers. Elsewhere content is fetched when something calls Refresh.
	if (!IsRunningDedicatedServer())
	{
		return;
	}
	if (RefreshSeconds <= 0.0f)
	{
		UE_LOG(LogVandrelNet, Warning,
		       TEXT("content-service: RefreshSeconds is %g, so this zone does not poll for new content; it "
		            "refreshes only when asked"),
		       RefreshSeconds);
		return;
	}
	// The first call comes after a full interval, not at once: with RefreshSeconds at 60, the
	// first poll runs a minute after start. Returning true keeps the ticker going, and the weak
	// binding stops the lambda from running on a destroyed client.
	PollTicker = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateWeakLambda(this,
	                                                                                    [this](float)
	                                                                                    {
		                                                                                    Refresh();
		                                                                                    return true;
	                                                                                    }),
	                                                  RefreshSeconds);
}

void UVandrelContentClient::Deinitialize()
{
	// The ticker goes first, so no poll can start while the caches are being dropped.
	FTSTicker::RemoveTicker(PollTicker);
	PollTicker.Reset();
	Caches = FVandrelContentCaches();
	Super::Deinitialize();
}

// Returns false when the request could not be started, and the caller must then clear its own
// in-flight flag. Handle is a plain function pointer that receives the client as an argument, so
// the request itself keeps no strong hold on the client.
bool UVandrelContentClient::SendGet(const TCHAR* Route, bool bAcceptJson,
                                    void (*Handle)(UVandrelContentClient&, FHttpResponsePtr)) const
{
	const FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
	Request->SetVerb(TEXT("GET"));
	Request->SetURL(BaseUrl + Route);
	if (bAcceptJson)
	{
		Request->SetHeader(TEXT("Accept"), TEXT("application/json"));
	}
	// The cast is needed because the method is const while the handlers change the client. The
	// pointer is weak because the answer may arrive after the client is gone, in which case it is
	// dropped.
	const TWeakObjectPtr<UVandrelContentClient> Weak(const_cast<UVandrelContentClient*>(this));
	Request->OnProcessRequestComplete().BindLambda(
	    [Weak, Handle](FHttpRequestPtr, FHttpResponsePtr Response, bool bConnected)
	    {
		    UVandrelContentClient* Client = Weak.Get();
		    if (Client == nullptr)
		    {
			    return;
		    }
		    // A failed connection is passed on as a null response, so handlers cover it with one
		    // IsValid test.
		    Handle(*Client, bConnected ? Response : FHttpResponsePtr());
	    });
	return Request->ProcessRequest();
}

void UVandrelContentClient::Refresh()
{
	if (bVersionInFlight)
	{
		return;
	}
	bVersionInFlight = true;
	if (!SendGet(TEXT("/content/version"), false, &UVandrelContentClient::HandleVersionAnswer))
	{
		// A request that could not start never completes: end the exchange here,
		// or the flag would hold every later Refresh off.
		FailVersionExchange(TEXT("content version request failed"));
	}
}

void UVandrelContentClient::FailVersionExchange(const TCHAR* Warning)
{
	UE_LOG(LogVandrelNet, Warning, TEXT("%s"), Warning);
	// The flag is cleared before the broadcast, which lets a listener start a new Refresh from its
	// handler.
	bVersionInFlight = false;
	SetServiceState(EVandrelServiceState::Unreachable);
}

void UVandrelContentClient::HandleVersionAnswer(UVandrelContentClient& Client, FHttpResponsePtr Response)
{
	if (!Response.IsValid() || Response->GetResponseCode() != 200)
	{
		Client.FailVersionExchange(TEXT("content version request failed"));
		return;
	}
	TSharedPtr<FJsonObject> Answer;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Response->GetContentAsString()), Answer) ||
	    !Answer.IsValid())
	{
		Client.FailVersionExchange(TEXT("content version response was not JSON"));
		return;
	}
	const int32 Version = Answer->GetIntegerField(TEXT("version"));
	// The tick is optional and counts as 0 when absent. It is read as a double, so it goes through
	// a saturating conversion before it is compared as an int64.
	double TickNumber = 0.0;
	if (!Answer->TryGetNumberField(TEXT("ecosystem_tick"), TickNumber))
	{
		TickNumber = 0.0;
	}
	const int64 Tick = VandrelContentRead::SaturateToInt64(TickNumber);

	// Nothing is fetched when the version matches and the tick has not moved forward. Holding
	// version 7 at tick 100, an answer of 7 at 100 stops here, while 7 at 101 or 8 at 90 fetches
	// the bundle. The test against 0 makes a client that holds nothing fetch even if the service
	// itself reports version 0.
	if (Version == Client.ContentVersion && Client.EcosystemTick >= Tick && Client.ContentVersion != 0)
	{
		Client.bVersionInFlight = false;
		Client.SetServiceState(EVandrelServiceState::Reachable);
		// Broadcast although nothing changed, so whoever asked for the refresh still hears that
		// content is ready.
		Client.OnContentReady.Broadcast(Client.ContentVersion);
		return;
	}
	UE_LOG(LogVandrelNet, Log, TEXT("content version %d -> %d, ecosystem tick %lld -> %lld, fetching"),
	       Client.ContentVersion, Version, static_cast<long long>(Client.EcosystemTick),
	       static_cast<long long>(Tick));
	Client.EcosystemTick = Tick;
	// bVersionInFlight stays set across this second request. ParseBundle or FailVersionExchange
	// clears it later.
	if (!Client.SendGet(TEXT("/content/bundle"), false, &UVandrelContentClient::HandleBundleAnswer))
	{
		Client.FailVersionExchange(TEXT("content bundle request failed"));
	}
}

void UVandrelContentClient::HandleBundleAnswer(UVandrelContentClient& Client, FHttpResponsePtr Response)
{
	if (!Response.IsValid() || Response->GetResponseCode() != 200)
	{
		Client.FailVersionExchange(TEXT("content bundle request failed"));
		return;
	}
	VandrelContent::ParseBundle(Client, Response->GetContentAsString());
}

void UVandrelContentClient::SetServiceState(EVandrelServiceState State)
{
	// Listeners hear of changes only. Repeated failures while already unreachable neither log here
	// nor broadcast.
	if (State == ServiceState)
	{
		return;
	}
	ServiceState = State;
	UE_LOG(LogVandrelNet, Log, TEXT("content service is now %s (%s)"),
	       State == EVandrelServiceState::Reachable ? TEXT("reachable") : TEXT("unreachable"), *BaseUrl);
	OnServiceStateChanged.Broadcast(State);
}
