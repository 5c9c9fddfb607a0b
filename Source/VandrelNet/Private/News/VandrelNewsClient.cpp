/*
 * Fetches the news feed over HTTP and keeps a trimmed, ordered list of stories for the game to
 * show. Initialize settles the address and starts the first Refresh; the answer runs through
 * HandleFeedAnswer and ApplyFeed, and failures along the way end in MarkUnavailable.
 * bFetchInFlight allows one request at a time, and SetState tells listeners of each change of
 * state.
 */
#include "VandrelNewsClient.h"

#include "HttpModule.h"
#include "Interfaces/IHttpResponse.h"
#include "Misc/EngineFlavour.h"
#include "UObject/ClassBuilder.h"
#include "VandrelNetBuild.h"
#include "VandrelNetLog.h"
#include "VandrelServiceUrl.h"
#include "VandrelTransportGuard.h"

IMPLEMENT_VANDREL_CLASS(UVandrelNewsClient, VandrelNet)
{
	Class.ConfigFile(TEXT("Game"))
	    .Config(TEXT("FeedUrl"), &UVandrelNewsClient::FeedUrl)
	    .Config(TEXT("MaxItems"), &UVandrelNewsClient::MaxItems)
	    .Function(TEXT("Refresh"), &UVandrelNewsClient::Refresh)
	    .Function(TEXT("GetTotalCount"), &UVandrelNewsClient::GetTotalCount)
	    .Function(TEXT("GetState"), &UVandrelNewsClient::GetState)
	    .Function(TEXT("GetLastFailure"), &UVandrelNewsClient::GetLastFailure);
}

UVandrelNewsClient::UVandrelNewsClient() = default;

bool UVandrelNewsClient::ShouldCreateSubsystem(UObject* Outer) const
{
	// A dedicated server has no screen for news, so the subsystem is not created there.
	return !IsRunningDedicatedServer();
}

void UVandrelNewsClient::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	// Has to come before the check and the fetch below, since it may replace the configured
	// address.
	FeedUrl = VandrelServiceUrl::ChoosePinned(ConfigSection, TEXT("FeedUrl"), FeedUrl,
	                                          VandrelNetBuild::NewsFeedUrl());
	if (FeedUrl.IsEmpty())
	{
		MarkUnavailable(
		    TEXT("no FeedUrl is configured -- check that the value in DefaultGame.ini is QUOTED, because "
		         "an unquoted // is a comment"));
		return;
	}
	Refresh();
}

void UVandrelNewsClient::Deinitialize()
{
	Items.Empty();
	Super::Deinitialize();
}

void UVandrelNewsClient::SetState(EVandrelNewsState NewState)
{
	if (NewState == State)
	{
		return;
	}
	State = NewState;
	// Listeners run inside this call, so callers fill in Items, TotalCount and LastFailure before
	// they change the state.
	OnNewsChanged.Broadcast(NewState);
}

void UVandrelNewsClient::MarkUnavailable(const FString& Reason)
{
	bFetchInFlight = false;
	LastFailure = Reason;
	// Stories from an earlier successful fetch are dropped too, so Unavailable goes with an empty
	// list and a count of 0.
	Items.Empty();
	TotalCount = 0;
	UE_LOG(LogVandrelNet, Warning, TEXT("news: %s (%s)"), *Reason, *FeedUrl);
	SetState(EVandrelNewsState::Unavailable);
}

void UVandrelNewsClient::Refresh()
{
	if (bFetchInFlight)
	{
		return;
	}
	if (VandrelServiceUrl::RefuseWeakTransport(TEXT("the news feed")))
	{
		MarkUnavailable(TEXT("not fetched: this computer's settings switch off the server check"));
		return;
	}
	bFetchInFlight = true;
	// Items is left alone here, so stories already held stay readable while the new answer is on
	// its way.
	SetState(EVandrelNewsState::Loading);
	const FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
	Request->SetVerb(TEXT("GET"));
	Request->SetURL(FeedUrl);
	Request->SetHeader(TEXT("Accept"), TEXT("application/feed+json, application/json"));
	// The answer may arrive after this object is gone. The weak pointer then yields null and the
	// answer is dropped.
	const TWeakObjectPtr<UVandrelNewsClient> Weak(this);
	Request->OnProcessRequestComplete().BindLambda(
	    [Weak](FHttpRequestPtr, FHttpResponsePtr Response, bool bConnected)
	    {
		    if (UVandrelNewsClient* Client = Weak.Get())
		    {
			    // A response without a completed connection is replaced by a null one, so
			    // HandleFeedAnswer has a single test for an unreachable feed.
			    Client->HandleFeedAnswer(bConnected ? Response : FHttpResponsePtr());
		    }
	    });
	if (!Request->ProcessRequest())
	{
		MarkUnavailable(TEXT("the news feed could not be reached"));
	}
}

void UVandrelNewsClient::HandleFeedAnswer(FHttpResponsePtr Response)
{
	// Cleared before any branch, so whatever the answer holds, a later Refresh can start a new
	// request.
	bFetchInFlight = false;
	if (!Response.IsValid())
	{
		MarkUnavailable(TEXT("the news feed could not be reached"));
		return;
	}
	const int32 Status = Response->GetResponseCode();
	if (Status != 200)
	{
		MarkUnavailable(FString::Printf(TEXT("the news feed answered HTTP %d"), Status));
		return;
	}
	ApplyFeed(Response->GetContentAsString());
}

void UVandrelNewsClient::ApplyFeed(const FString& Text)
{
	TArray<FVandrelNewsItem> Read;
	FString Reason;
	if (!VandrelNews::ReadFeed(Text, Read, Reason))
	{
		MarkUnavailable(Reason);
		return;
	}
	VandrelNews::OrderForRail(Read);
	// Taken before trimming, so it counts the usable stories in the feed and not the ones kept.
	TotalCount = Read.Num();
	// ReadFeed succeeds only with at least one story, so the range is valid and Items[0] below
	// exists. With 12 stories, a MaxItems of 5 keeps 5, 0 keeps 1 and 50 keeps 12.
	const int32 Kept = FMath::Clamp(MaxItems, 1, Read.Num());
	Read.SetNum(Kept);
	Items = Read;
	LastFailure.Empty();
	UE_LOG(LogVandrelNet, Log, TEXT("news: %d story(ies) of %d kept, newest '%s'"), Kept, TotalCount,
	       *Items[0].Title);
	SetState(EVandrelNewsState::Ready);
}
