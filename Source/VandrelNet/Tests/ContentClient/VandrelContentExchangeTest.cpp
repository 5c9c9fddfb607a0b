// The content client's version and bundle exchange against a content-service
// fake on loopback: when a bundle is fetched and taken, what every failure
// keeps, the in-flight rule, the dedicated server's poll and the client's end.

#include "Containers/Ticker.h"
#include "HttpModule.h"
#include "Misc/OutputDeviceCapture.h"
#include "VandrelContentClientTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>

namespace
{
using namespace VandrelContentClientTest;

// These counts describe the fixture bundle, so adding or removing a row there means changing this
// text too.
const FString FixtureSummary =
    TEXT("content version 89: 6 items, 3 creatures, 1 spawn tables, 2 recipes, 3 balance "
         "numbers, 5 rarities, 4 item slots, 3 people, 2 quests, 3 abilities, 2 vendors");

class VandrelContentExchange : public ::testing::Test
{
protected:
	// Each test gets its own fake with fresh answers and counts. As a member it outlives the host
	// a test declares in its body.
	FContentServiceFake Service;
};

TEST_F(VandrelContentExchange, TheFirstAnswerFetchesTheBundleAndItIsTakenWithItsStateBeforeContentReady)
{
	FContentClientHost Host(EProcessFlavour::Development, Service.BaseUrl());
	UVandrelContentClient& Client = *Host.Client;
	// Starts after the host, so lines logged while the game instance came up are not counted.
	FOutputDeviceCapture Capture;
	EXPECT_EQ(Client.GetBaseUrl(), Service.BaseUrl()) << "an unpinned process takes its configuration";
	EXPECT_EQ(Client.GetServiceState(), EVandrelServiceState::Unknown);
	EXPECT_TRUE(Service.Paths().empty()) << "starting sends nothing";

	// No bundle is held yet, so even version 0 at tick 0 is news.
	ASSERT_TRUE(RefreshAndWait(Client));
	// The order matters here: the bundle is asked for only after the version answer has been
	// handled.
	EXPECT_EQ(Service.Paths(), (std::vector<std::string>{"/content/version", "/content/bundle"}));
	for (const FFakeRequest& Request : Service.Service->GetRequests())
	{
		EXPECT_FALSE(Request.HasHeader("Authorization")) << "content-service is read anonymously";
	}
	// The state comes before content-ready, so a ready handler already sees a reachable service.
	// The 89 is the bundle's own version; the version answer said 0.
	EXPECT_EQ(Host.Listener->Events, (TArray<FString>{TEXT("state Reachable"), TEXT("ready 89")}));
	EXPECT_EQ(Client.GetContentVersion(), 89);
	EXPECT_EQ(CountNet(Capture, ELogVerbosity::Log,
	                   TEXT("content version 0 -> 0, ecosystem tick 0 -> 0, fetching")),
	          1);
	EXPECT_EQ(Capture.CountMessage(FName(TEXT("LogVandrelNet")), ELogVerbosity::Log, FixtureSummary), 1);
	EXPECT_EQ(
	    Capture.CountMessage(FName(TEXT("LogVandrelNet")), ELogVerbosity::Log,
	                         TEXT("content service is now reachable (") + Service.BaseUrl() + TEXT(")")),
	    1);

	FVandrelItem Item;
	ASSERT_TRUE(Client.FindItem(FName(TEXT("WPN_CINDER_BLADE")), Item)) << "ids compare ignoring case";
	EXPECT_EQ(Item.Id, FName(TEXT("wpn_cinder_blade")));
	EXPECT_EQ(Item.ContentVersion, 89);
	FVandrelItem Untouched;
	// An arbitrary mark that shows a failed lookup leaves the caller's struct alone. FName splits
	// the trailing _2 off as a number and compares it too, so this is a different id although the
	// text before it matches.
	Untouched.StackMax = 77;
	EXPECT_FALSE(Client.FindItem(FName(TEXT("wpn_cinder_blade_2")), Untouched)) << "the number suffix counts";
	EXPECT_EQ(Untouched.StackMax, 77);
}

TEST_F(VandrelContentExchange, NothingNewIsReadyAgainAndATickKeptAfterAFailedFetchFetchesNothing)
{
	FContentClientHost Host(EProcessFlavour::Development, Service.BaseUrl());
	UVandrelContentClient& Client = *Host.Client;
	Service.SetVersion(89, 1204);
	ASSERT_TRUE(RefreshAndWait(Client));
	ASSERT_EQ(Client.GetContentVersion(), 89);
	// Drops the events of the first fetch, so the lists below hold only what the later refreshes
	// cause.
	Host.Listener->Events.Empty();

	// The same version and tick, and a lower tick: no bundle, ready again every time.
	FOutputDeviceCapture Capture;
	ASSERT_TRUE(RefreshAndWait(Client));
	Service.SetVersion(89, 1000);
	ASSERT_TRUE(RefreshAndWait(Client));
	// The one request is the first fetch. Neither 89 at tick 1204 nor 89 at tick 1000 led to
	// another.
	EXPECT_EQ(Service.Count("/content/bundle"), 1u);
	EXPECT_EQ(Host.Listener->Events, (TArray<FString>{TEXT("ready 89"), TEXT("ready 89")}))
	    << "the state was already reachable, so only content-ready repeats";
	// The lower tick of 1000 is not taken over either; the held tick only moves up here.
	EXPECT_EQ(Client.GetEcosystemTick(), 1204);

	// A higher tick fetches; the fetch fails, and the tick it already took stays.
	Service.SetVersion(89, 1300);
	Service.SetBundle(FFakeAnswer::Json(500, R"({"detail":"down"})"));
	// The exchange still ends when its bundle fails, so the wait returns as it does after a
	// success.
	ASSERT_TRUE(RefreshAndWait(Client));
	EXPECT_EQ(Service.Count("/content/bundle"), 2u);
	EXPECT_EQ(CountNet(Capture, ELogVerbosity::Log,
	                   TEXT("content version 89 -> 89, ecosystem tick 1204 -> 1300, fetching")),
	          1);
	EXPECT_EQ(CountNet(Capture, ELogVerbosity::Warning, TEXT("content bundle request failed")), 1);
	EXPECT_EQ(Client.GetServiceState(), EVandrelServiceState::Unreachable);
	// The tick is taken from the version answer before the bundle arrives, while the content
	// version changes only with a bundle that was accepted. After the failure the client therefore
	// holds tick 1300 together with the content fetched at 1204.
	EXPECT_EQ(Client.GetEcosystemTick(), 1300);
	EXPECT_EQ(Client.GetContentVersion(), 89);
	FVandrelItem Item;
	EXPECT_TRUE(Client.FindItem(FName(TEXT("wpn_cinder_blade")), Item)) << "a failure keeps the held content";

	// So the same answer again finds nothing new: the held bundle is served as current.
	Host.Listener->Events.Empty();
	// Held and answered values are both 89 at 1300, so no bundle is requested and the count stays
	// at 2. The version answer alone is enough to make the service reachable again.
	ASSERT_TRUE(RefreshAndWait(Client));
	EXPECT_EQ(Service.Count("/content/bundle"), 2u);
	EXPECT_EQ(Host.Listener->Events, (TArray<FString>{TEXT("state Reachable"), TEXT("ready 89")}));

	// A lower version is fetched and taken like a newer one.
	Service.SetVersion(88, 1300);
	// The bundle has to change along with the version answer, because the content version is read
	// from the bundle. The tick stays at 1300, so the different version alone causes this fetch.
	Service.SetBundle(FFakeAnswer::Json(200, FixtureBundle(88)));
	Host.Listener->Events.Empty();
	ASSERT_TRUE(RefreshAndWait(Client));
	EXPECT_EQ(Service.Count("/content/bundle"), 3u);
	EXPECT_EQ(Client.GetContentVersion(), 88);
	// No state event appears, since the service was already reachable.
	EXPECT_EQ(Host.Listener->Events, (TArray<FString>{TEXT("ready 88")}));
	ASSERT_TRUE(Client.FindItem(FName(TEXT("wpn_cinder_blade")), Item));
	EXPECT_EQ(Item.ContentVersion, 88);
}

TEST_F(VandrelContentExchange, RefusedAnswersKeepTheContentAndTheVersionAndSayTheStateOnce)
{
	FContentClientHost Host(EProcessFlavour::Development, Service.BaseUrl());
	UVandrelContentClient& Client = *Host.Client;
	// Holding version 4 makes the 5 in the cases below count as new, so their bundles really are
	// fetched.
	Service.SetVersion(4, 0);
	Service.SetBundle(FFakeAnswer::Json(200, FixtureBundle(4)));
	ASSERT_TRUE(RefreshAndWait(Client));
	ASSERT_EQ(Client.GetContentVersion(), 4);
	Host.Listener->Events.Empty();

	struct FCase
	{
		const char* Name;
		FFakeAnswer Version;
		FFakeAnswer Bundle;
		const TCHAR* Warning;
	};
	// The first, second and last cases fail at the version answer; the third and fourth get past
	// it and fail at the bundle. A refused bundle leaves the held version at 4, unlike a tick, so
	// the same version 5 is still new in the fourth case and its bundle is fetched again.
	const FCase Cases[] = {
	    {"503", FFakeAnswer::Json(503, R"({"detail":"busy"})"), FFakeAnswer::Json(200, "{}"),
	     TEXT("content version request failed")},
	    {"an array", FFakeAnswer::Json(200, "[]"), FFakeAnswer::Json(200, "{}"),
	     TEXT("content version response was not JSON")},
	    {"not JSON", FFakeAnswer::Json(200, R"({"version":5,"ecosystem_tick":0})"),
	     FFakeAnswer::Text(200, "<html>maintenance</html>", "text/html"),
	     TEXT("content bundle was not JSON")},
	    {"only a version", FFakeAnswer::Json(200, R"({"version":5,"ecosystem_tick":0})"),
	     FFakeAnswer::Json(200, R"({"version":5})"),
	     TEXT(
	         "content version 5 parsed as JSON and holds no item, creature or spawn table; keeping version 4 "
	         "rather than emptying the cache")},
	    {"503 again", FFakeAnswer::Json(503, "{}"), FFakeAnswer::Json(200, "{}"),
	     TEXT("content version request failed")},
	};
	// Two captures with different spans: this one runs across all the cases to count the state
	// line, while the other is cleared for each case to count its own warning.
	FOutputDeviceCapture Whole;
	FOutputDeviceCapture Capture;
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		Service.SetVersion(Case.Version);
		Service.SetBundle(Case.Bundle);
		Capture.Clear();
		ASSERT_TRUE(RefreshAndWait(Client));
		// The warning is repeated for each failure, even though the state change is announced only
		// for the first.
		EXPECT_EQ(CountNet(Capture, ELogVerbosity::Warning, Case.Warning), 1);
		EXPECT_EQ(Client.GetServiceState(), EVandrelServiceState::Unreachable);
		EXPECT_EQ(Client.GetContentVersion(), 4);
		FVandrelItem Item;
		EXPECT_TRUE(Client.FindItem(FName(TEXT("wpn_cinder_blade")), Item));
		EXPECT_EQ(Item.ContentVersion, 4);
		// Creatures are checked beside the item, so a refusal that cleared just one of the caches
		// would still show.
		EXPECT_EQ(Client.GetCreatures().Num(), 3);
		EXPECT_FALSE(Client.IsVersionInFlight());
	}
	// The state changed once, and said so once; nothing was ready.
	EXPECT_EQ(Host.Listener->Events, (TArray<FString>{TEXT("state Unreachable")}));
	EXPECT_EQ(CountNet(Whole, ELogVerbosity::Log, TEXT("content service is now unreachable")), 1);

	// A bundle holding one creature and nothing else is taken, and every other cache empties.
	Service.SetVersion(6, 0);
	// One creature is enough to pass the check that refused the version-only document, which wants
	// at least one item, creature or spawn table.
	Service.SetBundle(FFakeAnswer::Json(200, R"({"version":6,"creatures":[{"id":"lone_heron"}]})"));
	Capture.Clear();
	ASSERT_TRUE(RefreshAndWait(Client));
	EXPECT_EQ(Client.GetContentVersion(), 6);
	EXPECT_EQ(Client.GetCreatures().Num(), 1);
	const FVandrelContentCaches& Caches = Client.GetCaches();
	// Summed because sizes cannot be negative: a single leftover row in one of these caches makes
	// the total differ from 0.
	EXPECT_EQ(Caches.Items.Num() + Caches.SpawnTables.Num() + Caches.Recipes.Num() + Caches.Abilities.Num() +
	              Caches.BalanceNumbers.Num() + Caches.Rarities.Num() + Caches.ItemSlots.Num() +
	              Caches.QualityRankWords.Num() + Caches.Npcs.Num() + Caches.Quests.Num() +
	              Caches.Vendors.Num() + Caches.LootTableRolls.Num() + Caches.Choices.Num() +
	              Caches.QualityRanks.Num() + Caches.QualityStats.Num(),
	          0);
	EXPECT_FALSE(Caches.bHasCraftingQuality);
	EXPECT_EQ(
	    Capture.CountMessage(FName(TEXT("LogVandrelNet")), ELogVerbosity::Log,
	                         TEXT("content version 6: 0 items, 1 creatures, 0 spawn tables, 0 recipes, 0 "
	                              "balance numbers, 0 rarities, 0 item slots, 0 people, 0 quests, 0 "
	                              "abilities, 0 vendors")),
	    1);
	// The list was not emptied after the cases, so their one Unreachable still stands in front.
	EXPECT_EQ(Host.Listener->Events,
	          (TArray<FString>{TEXT("state Unreachable"), TEXT("state Reachable"), TEXT("ready 6")}));
}

TEST_F(VandrelContentExchange, AVersionOnlyDocumentSaysEverythingItLacksBeforeItIsKeptOut)
{
	// Works without a host, a game instance or HTTP: the text goes straight to ParseBundle. No
	// address was set, which is why the last expected line ends in empty brackets.
	UVandrelContentClient* Client = NewObject<UVandrelContentClient>();
	UVandrelContentListener* Listener = NewObject<UVandrelContentListener>();
	Listener->Listen(Client);
	// Gives the client a version 4 to keep. The events are emptied and the capture starts after
	// it, so only the second document is judged.
	VandrelContent::ParseBundle(*Client, FHttpTestFrame::ToFString(FixtureBundle(4)));
	ASSERT_EQ(Client->GetContentVersion(), 4);
	Listener->Events.Empty();

	FOutputDeviceCapture Capture;
	VandrelContent::ParseBundle(*Client, TEXT(R"({"version":5})"));
	TArray<FString> Said;
	for (const FCapturedLogLine& Line : Capture.GetEntries())
	{
		if (Line.Category == FName(TEXT("LogVandrelNet")))
		{
			// The prefix carries the verbosity into the text, so a line logged at the wrong level
			// fails the comparison as well.
			Said.Add(FString(Line.Verbosity == ELogVerbosity::Warning ? TEXT("W ") : TEXT("L ")) +
			         Line.Message);
		}
	}
	// The order is part of the expectation: the lines about absent sections come first, then the
	// refusal, then the state change. The list has to follow the parser when its checks are moved
	// or reworded.
	const TArray<FString> Expected = {
	    TEXT("L content version 5 carries no item_callings array; it was cut before the character pane's "
	         "slice "
	         "A, so no tooltip names a Calling"),
	    TEXT("W content version 5 carries no abilities array; every cast on this zone is refused "
	         "unknown_ability "
	         "until the bundle carries one"),
	    TEXT(
	        "W content version 5 carries no rarities and no item_slots; it was cut before content-service "
	        "served "
	        "them (the item-stats pair), so item names draw in the authored ink and tooltips name no tier or "
	        "slot"),
	    TEXT("W content version 5 carries no npcs and no quests; it was cut before content-service served "
	         "them "
	         "(the first hour's arc A), so this zone stands no person up and offers no quest"),
	    TEXT("W content version 5 carries no vendors array; it was cut before content-service served them "
	         "(copper's arc B), so no counter opens on this zone and no conversation offers TRADE"),
	    TEXT("L content version 5 carries no choices array; it was cut before M1-29, so no person on this "
	         "zone "
	         "asks a choice"),
	    TEXT("L content version 5: 0 item quality row(s), no crafting_quality (the bundle carries no "
	         "balance_config array), 0 item(s) with quality stats"),
	    TEXT("L content version 5 carries no item_qualities array; it was cut before crafting quality's Q-A, "
	         "so "
	         "every object reads Standard and a rank is drawn by its numeral alone"),
	    TEXT("W content version 5 carries no loot_tables array; it was cut before content-service served "
	         "what a "
	         "death draws against (loot arc 2), so this zone rolls no loot and leaves no corpse"),
	    TEXT("W content version 5 parsed as JSON and holds no item, creature or spawn table; keeping version "
	         "4 "
	         "rather than emptying the cache"),
	    TEXT("L content service is now unreachable ()"),
	};
	// Joined into one text, so count, order and wording are compared at once and a mismatch shows
	// the whole log.
	EXPECT_EQ(FString::Join(Said, TEXT("\n")).ToUtf8(), FString::Join(Expected, TEXT("\n")).ToUtf8());
	EXPECT_EQ(Client->GetContentVersion(), 4);
	EXPECT_EQ(Client->GetItems().Num(), 6);
	EXPECT_EQ(Listener->Events, (TArray<FString>{TEXT("state Unreachable")})) << "nothing was ready";
	// There is no host to clean up here, so the test ends both objects itself.
	Listener->ConditionalBeginDestroy();
	Client->ConditionalBeginDestroy();
}

TEST_F(VandrelContentExchange, OneExchangeAtATimeAndAReadyHandlerMayStartTheNext)
{
	FContentClientHost Host(EProcessFlavour::Development, Service.BaseUrl());
	UVandrelContentClient& Client = *Host.Client;

	// Two calls in a row send one request.
	Client.Refresh();
	// Ignored rather than queued: the count below stays at 1 even after the first exchange has
	// ended.
	Client.Refresh();
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&Client] { return !Client.IsVersionInFlight(); }));
	EXPECT_EQ(Service.Count("/content/version"), 1u);

	// The flag is down before content-ready, so a handler's Refresh starts a new exchange.
	Service.SetVersion(89, 0);
	int32 Asked = 0;
	Host.Listener->OnReady = [&](int32)
	{
		// Only the first ready starts another exchange. Without this condition each answer would
		// trigger the next, and the exchanges would never stop.
		if (Asked++ == 0)
		{
			Client.Refresh();
			EXPECT_TRUE(Client.IsVersionInFlight());
		}
	};
	ASSERT_TRUE(RefreshAndWait(Client));
	// The handler raises the flag again during the first wait, so the flag alone does not say
	// which exchange ended. Asked reaching 2 shows that the second answer was handled too.
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return Asked == 2 && !Client.IsVersionInFlight(); }));
	// One request from the pair of calls at the top, one from RefreshAndWait and one from the
	// handler.
	EXPECT_EQ(Service.Count("/content/version"), 3u);
	// After the first bundle the client holds 89 at tick 0, the same as the answer set above, so
	// the two later exchanges need no bundle. The default answer of 0 would have counted as a
	// different version.
	EXPECT_EQ(Service.Count("/content/bundle"), 1u);
}

TEST_F(VandrelContentExchange, AHungExchangeEndsAtTheTimeLimitAndLetsTheNextRefreshThrough)
{
	FHttpModule& Http = FHttpModule::Get();
	// The limit belongs to the HTTP module, which the whole process shares, so the old value is
	// kept and set again at the end.
	const float Limit = Http.GetHttpTotalTimeout();
	Http.SetHttpTotalTimeout(0.5f);
	{
		// The inner scope ends the host while the short limit still applies, before the old one
		// returns.
		FContentClientHost Host(EProcessFlavour::Development, Service.BaseUrl());
		UVandrelContentClient& Client = *Host.Client;
		FOutputDeviceCapture Capture;
		// The request is accepted but gets no answer, so only the time limit can end the exchange.
		Service.SetVersion(FFakeAnswer::Never());
		Client.Refresh();
		ASSERT_TRUE(FHttpTestFrame::TickUntil([&Client] { return !Client.IsVersionInFlight(); }));
		EXPECT_EQ(CountNet(Capture, ELogVerbosity::Warning, TEXT("content version request failed")), 1);
		EXPECT_EQ(Client.GetServiceState(), EVandrelServiceState::Unreachable);

		Service.SetVersion(89, 0);
		// This would send nothing if the timeout had left the in-flight flag up; the count of 2
		// shows that it went through.
		ASSERT_TRUE(RefreshAndWait(Client));
		EXPECT_EQ(Service.Count("/content/version"), 2u);
		EXPECT_EQ(Client.GetContentVersion(), 89);
		EXPECT_EQ(Client.GetServiceState(), EVandrelServiceState::Reachable);
	}
	Http.SetHttpTotalTimeout(Limit);
	Service.Fake.Stop();
}

TEST_F(VandrelContentExchange, ARequestThatCannotStartEndsItsExchangeAtOnce)
{
	// An unpinned process takes a configured address as written, even one the
	// HTTP module refuses to send to.
	FContentClientHost Host(EProcessFlavour::Development, TEXT("ftp://127.0.0.1/content"));
	UVandrelContentClient& Client = *Host.Client;
	FOutputDeviceCapture Capture;
	// No frame is ticked before the check, so the flag must already be down when Refresh returns.
	Client.Refresh();
	EXPECT_FALSE(Client.IsVersionInFlight());
	Client.Refresh();
	EXPECT_EQ(CountNet(Capture, ELogVerbosity::Warning, TEXT("content version request failed")), 2)
	    << "each Refresh tries again";
	// Two warnings but one event: the second failure finds the state already unreachable.
	EXPECT_EQ(Host.Listener->Events, (TArray<FString>{TEXT("state Unreachable")}));
}

TEST_F(VandrelContentExchange, ALateAnswerAfterTheClientEndedChangesNothing)
{
	FContentClientHost Host(EProcessFlavour::Development, Service.BaseUrl());
	// Kept because the test goes on after Shutdown. The listener lives until the host itself is
	// destroyed, so its events can still be read.
	UVandrelContentListener* Listener = Host.Listener;
	// The delay keeps the answer on its way while the client is shut down.
	Service.SetVersion(FFakeAnswer::Json(200, R"({"version":0,"ecosystem_tick":0})").WithDelay(0.2));
	Host.Client->Refresh();
	// Waits until the fake has the request. Shutting down earlier might end the client before
	// anything was sent, and the test would prove nothing.
	ASSERT_TRUE(Service.Fake.WaitForRequests(1, std::chrono::seconds(20)));
	FOutputDeviceCapture Capture;
	Host.Shutdown();
	FHttpManager& Manager = FHttpModule::Get().GetHttpManager();
	// Lets the late answer come in, then ticks further frames so that a callback still waiting
	// would get its chance to run.
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&Manager] { return Manager.GetNumRequestsOnTheWire() == 0; }));
	FHttpTestFrame::TickFrames();
	EXPECT_EQ(Service.Count("/content/bundle"), 0u);
	EXPECT_TRUE(Listener->Events.IsEmpty());
	EXPECT_EQ(CountNet(Capture, ELogVerbosity::Log, TEXT("content version")), 0);
	// The short text is deliberately broad, so a warning about the version, the bundle or the
	// service would be counted.
	EXPECT_EQ(CountNet(Capture, ELogVerbosity::Warning, TEXT("content")), 0);
}

TEST_F(VandrelContentExchange, OnlyADedicatedServerPollsAndItPollsEveryRefreshSeconds)
{
	FTSTicker& Ticker = FTSTicker::GetCoreTicker();
	// The HTTP module ticks once it has started; a client's news and patch-notes
	// fetches start it, so it is started before the count.
	FHttpModule::Get().GetHttpManager();
	{
		// The core ticker is shared by the process, so each block measures against its own
		// starting count.
		const int32 Before = Ticker.Num();
		FContentClientHost Host(EProcessFlavour::Client, Service.BaseUrl(), TEXT("30"));
		EXPECT_FALSE(Host.Client->IsPolling());
		// The entries a client's game instance adds are the auth client's
		// renewal and the bug outbox's drain.
		EXPECT_EQ(Ticker.Num(), Before + 2) << "a client process registers no poll";
		// Far beyond the 30 seconds configured, so a poll would certainly have fired.
		Ticker.Tick(1000.0f);
		FHttpTestFrame::TickFrames();
		EXPECT_TRUE(Service.Paths().empty());
	}
	{
		const int32 Before = Ticker.Num();
		FContentClientHost Host(EProcessFlavour::DedicatedServer, Service.BaseUrl(), TEXT("30"));
		UVandrelContentClient& Client = *Host.Client;
		EXPECT_TRUE(Client.IsPolling());
		EXPECT_EQ(Ticker.Num(), Before + 1);
		EXPECT_FLOAT_EQ(Client.GetRefreshSeconds(), 30.0f);
		// The ticker is advanced by hand, so no real time passes: 29.5 stays below the period, and
		// the 0.5 below completes the 30.
		Ticker.Tick(29.5f);
		FHttpTestFrame::TickFrames();
		EXPECT_TRUE(Service.Paths().empty()) << "not before the period has passed";
		Ticker.Tick(0.5f);
		// The tick only sends the request. Waiting for the content version covers the version
		// answer and the bundle that follows it.
		ASSERT_TRUE(FHttpTestFrame::TickUntil([&Client] { return Client.GetContentVersion() == 89; }));
		EXPECT_EQ(Service.Paths(), (std::vector<std::string>{"/content/version", "/content/bundle"}));

		// Matches what is now held, so the next poll ends after the version answer. The default
		// answer of 0 would fetch the bundle again.
		Service.SetVersion(89, 0);
		Ticker.Tick(30.0f);
		// The count rises as soon as the fake receives the request, before the client has handled
		// the answer, so a second wait on the flag follows.
		ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return Service.Count("/content/version") == 2; }));
		ASSERT_TRUE(FHttpTestFrame::TickUntil([&Client] { return !Client.IsVersionInFlight(); }));
		EXPECT_EQ(Host.Listener->Events.Last(), TEXT("ready 89"));

		// The poll is a Refresh: ignored while an exchange is out.
		Service.SetVersion(FFakeAnswer::Json(200, R"({"version":89,"ecosystem_tick":0})").WithDelay(0.2));
		Client.Refresh();
		// A full period passes while the delayed answer is still out. Two polls and one direct
		// Refresh make the 3 below; a poll that was not ignored would make it 4.
		Ticker.Tick(30.0f);
		ASSERT_TRUE(FHttpTestFrame::TickUntil([&Client] { return !Client.IsVersionInFlight(); }));
		EXPECT_EQ(Service.Count("/content/version"), 3u);

		// Called by hand because the ticker has to be counted before the host leaves its scope.
		Host.Shutdown();
		EXPECT_EQ(Ticker.Num(), Before) << "the poll goes with the client";
	}
	{
		// Created before the host, unlike in the tests above, because the warning is logged while
		// the client starts.
		FOutputDeviceCapture Capture;
		FContentClientHost Host(EProcessFlavour::DedicatedServer, Service.BaseUrl(), TEXT("0"));
		// A period of 0 turns polling off, even on a dedicated server, rather than polling on each
		// tick.
		EXPECT_FALSE(Host.Client->IsPolling());
		EXPECT_EQ(
		    CountNet(Capture, ELogVerbosity::Warning,
		             TEXT("content-service: RefreshSeconds is 0, so this zone does not poll for new content; "
		                  "it refreshes only when asked")),
		    1);
	}
}
} // namespace
