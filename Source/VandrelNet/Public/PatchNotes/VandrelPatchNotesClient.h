#pragma once

// The patch notes of the game's website, read once when the game instance
// starts, and the rules that go with them: whether this run offers the
// what's-new card, the website's article addresses, and the releases and days
// named by news item ids.
//
// Only the game's own website is ever read, in every build: FeedUrl must begin
// with "https://" + the website host + "/" (letter case counting). The
// document is bounded at 65,536 bytes and fetched with a 15-second limit;
// nothing fetches it again in the same run. The address is chosen once, at
// start-up.
//
// Section [/Script/VandrelNet.VandrelPatchNotesClient] of the Game file:
// FeedUrl (pinned in a released client).
//
// Game thread only; the completion holds the client weakly.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Delegates/MulticastDelegate.h"
#include "Interfaces/IHttpRequest.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "VandrelPatchNotesDocument.h"

DECLARE_MULTICAST_DELEGATE_OneParam(FVandrelPatchNotesStateChanged, EVandrelPatchNotesState);

class UVandrelPatchNotesClient : public UGameInstanceSubsystem
{
	DECLARE_VANDREL_CLASS(UVandrelPatchNotesClient, UGameInstanceSubsystem)

public:
	static constexpr const TCHAR* ConfigSection = TEXT("/Script/VandrelNet.VandrelPatchNotesClient");
	static constexpr int32 MaxDocumentBytes = 65536;
	static constexpr int32 MaxPatches = 10;
	static constexpr int32 MaxHighlights = 3;
	static constexpr float FetchTimeoutSeconds = 15.0f;

	UVandrelPatchNotesClient();

	// A player's client only: a dedicated zone server offers no card.
	bool ShouldCreateSubsystem(UObject* Outer) const override;
	void Initialize(FSubsystemCollectionBase& Collection) override;
	// Empties the notes and drops every listener.
	void Deinitialize() override;

	// The entry of exactly that release (letter case counting) while the notes
	// are Ready; null otherwise.
	const FVandrelPatchNotes* FindPatch(const FString& Release) const;

	// Whether the card is offered to a player running OwnRelease who last saw
	// the card of LastSeenRelease (empty when none). Reads nothing else.
	static EVandrelWhatsNewOffer DecideWhatsNewOffer(const FString& OwnRelease,
	                                                 const FString& LastSeenRelease,
	                                                 EVandrelPatchNotesState NotesState,
	                                                 bool bNotesCarryRelease);

	// The website's article of a release, and its hotfix list at a day; empty
	// for anything that is not a release or a day.
	static FString ArticleUrl(const FString& Release);
	static FString HotfixUrl(const FString& Day);
	// The release of "patch-notes-<release>" and the day of "hotfixes-<day>".
	static FString ReleaseFromNewsId(const FString& Id);
	static FString HotfixDayFromNewsId(const FString& Id);
	// A released client reads only "https://<website host>/..."; a development
	// build would take any http or https address.
	static bool IsFeedUrlAllowed(const FString& Url, bool bDevelopmentBuild);
	// The one address off the website that an unreleased client reads: the
	// stand-in feed the local back-end serves beside the content it already
	// takes from there, ContentBaseUrl (a loopback http(s) address) and "/".
	static bool IsLocalStandIn(const FString& Url, const FString& ContentBaseUrl, bool bReleasedClient);
	// The document's notes; false with OutProblem when it cannot be read.
	static bool ReadDocument(const FString& Text, TArray<FVandrelPatchNotes>& OutPatches,
	                         FString& OutProblem);

	FVandrelPatchNotesStateChanged OnStateChanged;
	EVandrelPatchNotesState GetNotesState() const { return NotesState; }
	const TArray<FVandrelPatchNotes>& GetPatches() const { return Patches; }
	const FString& GetLastProblem() const { return LastProblem; }
	const FString& GetFeedUrl() const { return FeedUrl; }
	bool IsFetchInFlight() const { return bFetchInFlight; }

	// Set by the what's-new card once it has settled the offer for this run.
	bool bWhatsNewDecided = false;

	// Reads a document's text as the answer to the fetch.
	void AcceptNotes(const FString& Text);

private:
	void Fetch();
	void HandleNotesAnswer(FHttpResponsePtr Response);
	void MarkUnavailable(const FString& Problem);
	void SetState(EVandrelPatchNotesState NewState);

	FString FeedUrl;
	TArray<FVandrelPatchNotes> Patches;
	EVandrelPatchNotesState NotesState = EVandrelPatchNotesState::Loading;
	FString LastProblem;
	bool bFetchInFlight = false;
};
