#pragma once

// The news rail's stories: the game website's news feed, fetched once when the
// game starts and again only when the interface asks (Refresh), ordered for
// the rail and cut to MaxItems. No authorisation is sent. OnNewsChanged hears
// each change of the state once: a fetch from Ready or Unavailable goes
// through Loading, a repeated Unavailable says nothing.
//
// Section [/Script/VandrelNet.VandrelNewsClient] of the Game file: FeedUrl
// (pinned in a released client), MaxItems (3; at least one story is kept).
//
// Game thread only; the completion holds the client weakly.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Interfaces/IHttpRequest.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "VandrelNewsItem.h"

class UVandrelNewsClient : public UGameInstanceSubsystem
{
	DECLARE_VANDREL_CLASS(UVandrelNewsClient, UGameInstanceSubsystem)

public:
	static constexpr const TCHAR* ConfigSection = TEXT("/Script/VandrelNet.VandrelNewsClient");

	UVandrelNewsClient();

	FVandrelNewsChanged OnNewsChanged;

	// A player's client only: a dedicated zone server shows no news.
	bool ShouldCreateSubsystem(UObject* Outer) const override;
	// Pins FeedUrl and fetches it.
	void Initialize(FSubsystemCollectionBase& Collection) override;
	void Deinitialize() override;

	// Fetches the feed; nothing while a fetch is on its way.
	void Refresh();
	TArray<FVandrelNewsItem> GetItems() const { return Items; }
	int32 GetTotalCount() const { return TotalCount; }
	EVandrelNewsState GetState() const { return State; }
	const FString& GetLastFailure() const { return LastFailure; }
	const FString& GetFeedUrl() const { return FeedUrl; }
	int32 GetMaxItems() const { return MaxItems; }
	bool IsFetchInFlight() const { return bFetchInFlight; }

	// Stores the state and broadcasts it, only when it changes.
	void SetState(EVandrelNewsState NewState);
	// Reads a feed's text as the answer to a fetch.
	void ApplyFeed(const FString& Text);

private:
	void HandleFeedAnswer(FHttpResponsePtr Response);
	void MarkUnavailable(const FString& Reason);

	FString FeedUrl;
	int32 MaxItems = 3;
	TArray<FVandrelNewsItem> Items;
	int32 TotalCount = 0;
	EVandrelNewsState State = EVandrelNewsState::Loading;
	FString LastFailure;
	bool bFetchInFlight = false;
};
