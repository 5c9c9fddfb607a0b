// The news client against a loopback website: the fetch and its header, the
// rail's order and its cut, the failures and their sentences, and when the
// state is heard of; the feed's reader and the rail's order on their own.

#include "VandrelNewsClient.h"
#include "Account/VandrelAccountTestSupport.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/OutputDeviceCapture.h"
#include "UObject/ClassBuilder.h"

#include <gtest/gtest.h>

#include <string>

// Runs the news client inside a throwaway game instance and checks what it ends up holding and
// announcing. Start scripts the website's answer, points the config at it, builds the host, hooks
// a listener to the client and ticks until the fetch ends. The tests then read the client's state,
// stories and failure beside the list of states the listener heard. Story and Feed build the JSON
// served, and Ids reduces stories to ids so that an order can be compared. The last test calls the
// reader and the ordering directly, without a client.
class UVandrelNewsListener : public UObject
{
	DECLARE_VANDREL_CLASS(UVandrelNewsListener, UObject)

public:
	TArray<EVandrelNewsState> Heard;
	void HandleNewsChanged(EVandrelNewsState State) { Heard.Add(State); }
};

IMPLEMENT_VANDREL_CLASS(UVandrelNewsListener, VandrelNetTests)
{
	// Registers the handler under its own name, which is how a dynamic delegate such as
	// OnNewsChanged finds the method to call.
	Class.Function(TEXT("HandleNewsChanged"), &UVandrelNewsListener::HandleNewsChanged);
}

namespace
{
using namespace VandrelAccountTest;
using State = EVandrelNewsState;

const char* const FeedPath = "/news/feed.json";

// Joins the values into JSON text without escaping them, so an id, tag or date must not hold a
// quote or a backslash.
std::string Story(const std::string& Id, const std::string& Tag, const std::string& Date)
{
	return R"({"id":")" + Id + R"(","title":"Title of )" + Id + R"(","summary":"s","url":"https://w/)" + Id +
	       R"(","tags":[")" + Tag + R"("],"image":"i.png","date_published":")" + Date + R"("})";
}

std::string Feed(const std::vector<std::string>& Stories)
{
	std::string Text = R"({"version":"https://jsonfeed.org/version/1.1","items":[)";
	for (size_t Index = 0; Index < Stories.size(); ++Index)
	{
		// The comma goes before each story but the first, so an empty list still gives a valid
		// empty items array.
		Text += (Index == 0 ? "" : ",") + Stories[Index];
	}
	return Text + "]}";
}

TArray<FString> Ids(const TArray<FVandrelNewsItem>& Items)
{
	TArray<FString> Out;
	for (const FVandrelNewsItem& Each : Items)
	{
		Out.Add(Each.Id);
	}
	return Out;
}

// Four stories of one day and one of the next, listed so that feed order, time order and rail
// order all differ. A rail that merely kept the feed's order or sorted by time would therefore
// fail.
const std::vector<std::string> FourAndOne = {
    Story("post-a", "milestone", "2026-09-25T09:00:00Z"),
    Story("hotfixes-2026-09-25", "hotfix", "2026-09-25T10:00:00Z"),
    Story("patch-notes-0.1.23", "patch", "2026-09-25T11:00:00Z"),
    Story("hotfixes-2026-09-26", "hotfix", "2026-09-26T08:00:00Z"),
    Story("post-b", "milestone", "2026-09-25T12:00:00Z"),
};

class VandrelNewsClient : public testing::Test
{
protected:
	VandrelNewsClient() : Website(Fake, "website") {}
	~VandrelNewsClient() override
	{
		// The host goes first, so no client is left that could broadcast to a listener destroyed
		// below.
		Host.reset();
		for (UVandrelNewsListener* Each : Listeners)
		{
			Each->ConditionalBeginDestroy();
		}
		for (const TCHAR* Key : {TEXT("FeedUrl"), TEXT("MaxItems")})
		{
			GConfig->RemoveKey(UVandrelNewsClient::ConfigSection, Key, GGameIni);
		}
		if (!OldUrl.IsEmpty())
		{
			GConfig->SetString(UVandrelNewsClient::ConfigSection, TEXT("FeedUrl"), OldUrl, GGameIni);
		}
		// The default object keeps the values it last read, so it has to read the config again
		// once the keys have changed.
		UVandrelNewsClient::StaticClass()->GetDefaultObject()->ReloadConfig();
	}

	// A game instance whose news client reads the fake; its first fetch ends.
	UVandrelNewsClient& Start(FFakeAnswer Answer, const TCHAR* MaxItems = nullptr)
	{
		// The answer must be in place before the host is built, because the client fetches as it
		// starts.
		Website.Set("GET", FeedPath, std::move(Answer));
		GConfig->GetString(UVandrelNewsClient::ConfigSection, TEXT("FeedUrl"), OldUrl, GGameIni);
		GConfig->SetString(UVandrelNewsClient::ConfigSection, TEXT("FeedUrl"),
		                   Website.BaseUrl() + FString(FeedPath), GGameIni);
		// Null leaves the key as it stands. A value set by an earlier Start in the same test would
		// still apply, so a test of the default has to come before one that sets MaxItems.
		if (MaxItems != nullptr)
		{
			GConfig->SetString(UVandrelNewsClient::ConfigSection, TEXT("MaxItems"), MaxItems, GGameIni);
		}
		// Reloading has to come after the keys are written and before the host is built, so that
		// the new client starts with these values.
		UVandrelNewsClient::StaticClass()->GetDefaultObject()->ReloadConfig();
		Host = std::make_unique<FAccountHost>(FString(), FString());
		Client = Host->GameInstance->GetSubsystem<UVandrelNewsClient>();
		EXPECT_NE(Client, nullptr);
		Listener = NewObject<UVandrelNewsListener>();
		Listeners.Add(Listener);
		// The listener joins after the client exists, and the answer is only taken in by the
		// ticking below, so the first state it can hear is the one that ends the fetch.
		Client->OnNewsChanged.AddDynamic(Listener, &UVandrelNewsListener::HandleNewsChanged);
		EXPECT_TRUE(FHttpTestFrame::TickUntil([this] { return !Client->IsFetchInFlight(); }));
		return *Client;
	}

	FLoopbackServiceFake Fake;
	FScriptedService Website;
	FString OldUrl;
	std::unique_ptr<FAccountHost> Host;
	// Owned by the game instance, so it is valid only while Host is; each Start replaces it.
	UVandrelNewsClient* Client = nullptr;
	UVandrelNewsListener* Listener = nullptr;
	// Every listener made by Start is kept here, since one test may call Start several times and
	// Listener holds just the latest.
	TArray<UVandrelNewsListener*> Listeners;
};

TEST_F(VandrelNewsClient, TheFeedIsFetchedAtStartAndOrderedForTheRail)
{
	UVandrelNewsClient& News = Start(FFakeAnswer::Json(200, Feed(FourAndOne)), TEXT("5"));
	EXPECT_EQ(News.GetState(), State::Ready);
	EXPECT_EQ(Listener->Heard, (TArray<State>{State::Ready})) << "a new client's first Loading says nothing";
	// The story of the 26th leads, then the patch of the 25th. The other three keep feed order:
	// post-a (09:00), hotfixes-2026-09-25 (10:00) and post-b (12:00), so a later hour does not
	// move a story up.
	EXPECT_EQ(Ids(News.GetItems()),
	          (TArray<FString>{TEXT("hotfixes-2026-09-26"), TEXT("patch-notes-0.1.23"), TEXT("post-a"),
	                           TEXT("hotfixes-2026-09-25"), TEXT("post-b")}));
	EXPECT_EQ(News.GetTotalCount(), 5);
	EXPECT_TRUE(News.GetLastFailure().IsEmpty());
	const FVandrelNewsItem Patch = News.GetItems()[1];
	EXPECT_EQ(Patch.Kind, FString(TEXT("patch")));
	EXPECT_EQ(Patch.Title, FString(TEXT("Title of patch-notes-0.1.23")));
	EXPECT_EQ(Patch.Url, FString(TEXT("https://w/patch-notes-0.1.23")));
	EXPECT_EQ(Patch.Image, FString(TEXT("i.png")));
	// The hour is kept in the item although the rail's order looks at the day alone.
	EXPECT_EQ(Patch.Published, FDateTime(2026, 9, 25, 11, 0, 0));
	const std::vector<FFakeRequest> Gets = Website.Requests(FeedPath);
	ASSERT_EQ(Gets.size(), 1u);
	EXPECT_EQ(Gets[0].Header("Accept"), "application/feed+json, application/json");
	EXPECT_FALSE(Gets[0].HasHeader("Authorization"));

	// A refresh goes through Loading; the same feed again is Ready again.
	News.Refresh();
	// Called while the first refresh is still in flight, so it sends nothing. The site has then
	// seen two requests, one from Start and one from here, and the listener hears a single
	// Loading.
	News.Refresh();
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&News] { return !News.IsFetchInFlight(); }));
	EXPECT_EQ(Website.Requests(FeedPath).size(), 2u) << "one fetch at a time";
	EXPECT_EQ(Listener->Heard, (TArray<State>{State::Ready, State::Loading, State::Ready}));
}

TEST_F(VandrelNewsClient, MaxItemsCutsTheRailButNotTheTotal)
{
	std::vector<std::string> Six;
	// Days 1 to 6 keep the date's two-digit form behind the fixed 0. The feed runs oldest first,
	// so the rail has to turn it round before cutting.
	for (int Day = 1; Day <= 6; ++Day)
	{
		Six.push_back(
		    Story("s" + std::to_string(Day), "note", "2026-09-0" + std::to_string(Day) + "T00:00:00Z"));
	}
	{
		UVandrelNewsClient& News = Start(FFakeAnswer::Json(200, Feed(Six)));
		// The test sets no MaxItems here, so 3 is the client's default: s6, s5 and s4 stay while
		// the total still says 6.
		EXPECT_EQ(News.GetMaxItems(), 3);
		EXPECT_EQ(Ids(News.GetItems()), (TArray<FString>{TEXT("s6"), TEXT("s5"), TEXT("s4")}));
		EXPECT_EQ(News.GetTotalCount(), 6);
	}
	// Ends the first client before the second is built; otherwise both would be alive while Start
	// makes the new host. The block above keeps its reference from outliving that client.
	Host.reset();
	UVandrelNewsClient& News = Start(FFakeAnswer::Json(200, Feed(Six)), TEXT("0"));
	EXPECT_EQ(Ids(News.GetItems()), (TArray<FString>{TEXT("s6")})) << "at least one";
	EXPECT_EQ(News.GetTotalCount(), 6);
}

TEST_F(VandrelNewsClient, EveryFailureIsUnavailableWithItsSentenceAndNoStories)
{
	struct FCase
	{
		FFakeAnswer Answer;
		const TCHAR* Sentence;
	};
	// The third feed parses but none of its entries counts: one has no title, one an empty title,
	// and one is a bare string. The 503 carries valid JSON, so the status alone must refuse it.
	const FCase Cases[] = {
	    {FFakeAnswer::Text(200, "<html>error</html>", "text/html"),
	     TEXT("the news feed did not answer JSON")},
	    {FFakeAnswer::Json(200, R"({"version": "x"})"), TEXT("the news feed has no items array")},
	    {FFakeAnswer::Json(200, R"({"items":[{"id":"a"},{"id":"b","title":""},"bare"]})"),
	     TEXT("the news feed held no usable story")},
	    {FFakeAnswer::Json(503, "{}"), TEXT("the news feed answered HTTP 503")},
	    {FFakeAnswer::Drop(), TEXT("the news feed could not be reached")},
	};
	for (const FCase& Case : Cases)
	{
		Host.reset();
		// Capturing begins before Start because the failure is logged while Start ticks the fetch.
		FOutputDeviceCapture Capture;
		UVandrelNewsClient& News = Start(Case.Answer);
		EXPECT_EQ(News.GetState(), State::Unavailable);
		EXPECT_EQ(News.GetLastFailure(), FString(Case.Sentence));
		EXPECT_TRUE(News.GetItems().IsEmpty());
		EXPECT_EQ(News.GetTotalCount(), 0);
		EXPECT_EQ(Capture.CountContaining(TEXT("news: ") + FString(Case.Sentence) + TEXT(" (") +
		                                  News.GetFeedUrl() + TEXT(")")),
		          1);
	}

	// A good feed after a failure empties the failure; a failure after a good
	// feed empties the stories.
	Website.Set("GET", FeedPath, FFakeAnswer::Json(200, Feed(FourAndOne)));
	// This is the client left by the last case, the dropped connection, so the same instance has
	// to recover through Refresh.
	Client->Refresh();
	ASSERT_TRUE(FHttpTestFrame::TickUntil([this] { return !Client->IsFetchInFlight(); }));
	EXPECT_EQ(Client->GetState(), State::Ready);
	EXPECT_TRUE(Client->GetLastFailure().IsEmpty());
	Website.Set("GET", FeedPath, FFakeAnswer::Json(500, "{}"));
	Client->Refresh();
	ASSERT_TRUE(FHttpTestFrame::TickUntil([this] { return !Client->IsFetchInFlight(); }));
	EXPECT_TRUE(Client->GetItems().IsEmpty());
	// The first Unavailable comes from that last Start; each of the two refreshes then adds
	// Loading and its result.
	EXPECT_EQ(Listener->Heard, (TArray<State>{State::Unavailable, State::Loading, State::Ready,
	                                          State::Loading, State::Unavailable}));
}

TEST_F(VandrelNewsClient, TheStateIsHeardOnlyWhenItChanges)
{
	UVandrelNewsClient& News = Start(FFakeAnswer::Json(500, "{}"));
	// Drops the Unavailable heard during Start, so that only the direct SetState calls below are
	// counted.
	Listener->Heard.Empty();
	News.SetState(State::Ready);
	News.SetState(State::Ready);
	EXPECT_EQ(Listener->Heard, (TArray<State>{State::Ready}));
	News.SetState(State::Unavailable);
	News.SetState(State::Unavailable);
	EXPECT_EQ(Listener->Heard, (TArray<State>{State::Ready, State::Unavailable}));
	EXPECT_EQ(News.GetState(), State::Unavailable);
}

TEST(VandrelNewsFeed, TheReaderKeepsTitledStoriesAndTheRailOrdersByDayThenPatch)
{
	TArray<FVandrelNewsItem> Items;
	FString Reason;
	ASSERT_TRUE(VandrelNews::ReadFeed(
	    TEXT(
	        R"({"items":[{"id":"x"},{"id":"p","title":"P","tags":["patch"],"date_published":"2026-09-25T00:00:00Z"}]})"),
	    Items, Reason));
	ASSERT_EQ(Items.Num(), 1);
	EXPECT_EQ(Items[0].Kind, FString(TEXT("patch")));
	EXPECT_TRUE(Reason.IsEmpty());
	ASSERT_TRUE(VandrelNews::ReadFeed(TEXT(R"({"items":[{"title":"T","date_published":"not a date"}]})"),
	                                  Items, Reason));
	// A title is enough to keep a story: a date that cannot be read leaves the default FDateTime,
	// and missing tags leave Kind empty.
	EXPECT_EQ(Items[0].Published, FDateTime());
	EXPECT_TRUE(Items[0].Kind.IsEmpty());

	struct FCase
	{
		const char* Name;
		std::vector<std::string> Feed;
		TArray<FString> Order;
	};
	// In the two-patch case 0.1.25 (02:00) stays ahead of 0.1.24 (03:00), so patches of one day
	// keep feed order too. An undated story holds the default FDateTime, the earliest value, and
	// so falls behind every dated one.
	const FCase Cases[] = {
	    {"capitals are no patch",
	     {Story("note", "note", "2026-09-25T01:00:00Z"), Story("shout", "PATCH", "2026-09-25T02:00:00Z")},
	     {TEXT("note"), TEXT("shout")}},
	    {"two patches keep their order ahead of a note",
	     {Story("note", "note", "2026-09-25T01:00:00Z"),
	      Story("patch-notes-0.1.25", "patch", "2026-09-25T02:00:00Z"),
	      Story("patch-notes-0.1.24", "patch", "2026-09-25T03:00:00Z")},
	     {TEXT("patch-notes-0.1.25"), TEXT("patch-notes-0.1.24"), TEXT("note")}},
	    {"days, then the undated",
	     {Story("undated", "note", "not a date"), Story("old", "note", "2026-08-02T00:00:00Z"),
	      Story("post", "note", "2026-09-25T15:30:00Z"), Story("patch", "patch", "2026-09-25T00:00:00Z")},
	     {TEXT("patch"), TEXT("post"), TEXT("old"), TEXT("undated")}},
	    {"notes behind a patch keep the feed's order",
	     {Story("patch", "patch", "2026-09-25T00:00:00Z"), Story("n1", "note", "2026-09-25T09:00:00Z"),
	      Story("n2", "note", "2026-09-25T08:00:00Z"), Story("n3", "note", "2026-09-25T23:00:00Z")},
	     {TEXT("patch"), TEXT("n1"), TEXT("n2"), TEXT("n3")}},
	};
	for (const FCase& Case : Cases)
	{
		ASSERT_TRUE(VandrelNews::ReadFeed(FHttpTestFrame::ToFString(Feed(Case.Feed)), Items, Reason))
		    << Case.Name;
		// Reading and ordering are separate steps; the items are sorted in place.
		VandrelNews::OrderForRail(Items);
		EXPECT_EQ(Ids(Items), Case.Order) << Case.Name;
	}
}
} // namespace
