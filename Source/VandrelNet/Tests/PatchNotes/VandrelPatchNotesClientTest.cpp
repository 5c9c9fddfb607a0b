// The patch-notes client against a fake of the game's website, reached over
// verified HTTPS as the website host this build is compiled with (carried to
// loopback by the HTTP module's test seams): the document, its limits and
// refusals, the stalled site, the search for one release and the what's-new
// offer; and the address rules on their own.

#include "VandrelPatchNotesClient.h"
#include "Account/VandrelAccountTestSupport.h"
#include "FakeCertificateAuthority.h"
#include "HttpManager.h"
#include "HttpModule.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/OutputDeviceCapture.h"
#include "VandrelNetBuild.h"
#include "VandrelServiceUrl.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>

namespace
{
using namespace VandrelAccountTest;
using Offer = EVandrelWhatsNewOffer;
using State = EVandrelPatchNotesState;
using Client = UVandrelPatchNotesClient;

// The unknown members at the top and inside a patch must be ignored, not refused. The second patch
// leaves out the date and introduction, and the second highlight its image, to show that these are
// optional.
const char* const Sample =
    R"({"schema":1,"home_page_url":"https://w/","feed_url":"https://w/patch-notes.json",
 "a_field_nobody_here_knows":{"x":1},
 "patches":[
  {"version":"0.1.24","title":"Patch 0.1.24","date":"2026-10-01","introduction":"Loot what you defeat.",
   "url":"https://w/patch-notes/0.1.24","another":true,
   "highlights":[{"title":"Loot","text":"Corpses hold loot.","image":"https://w/loot.png"},
                 {"title":"Bags","text":"Bigger bags."}]},
  {"version":"0.1.23","title":"Patch 0.1.23","highlights":[]}
 ]})";

FString Website()
{
	return FString(TEXT("https://")) + VandrelNetBuild::ServiceHost();
}

// {"schema": 1, "patches": []} padded with a "pad" member to exactly Bytes.
std::string Padded(size_t Bytes)
{
	const std::string Head = R"({"schema": 1, "patches": [], "pad": ")";
	const std::string Tail = "\"}";
	// Head is 37 characters and Tail 2, so 65536 bytes need 65497 of padding. Bytes must be at
	// least 39, or the unsigned subtraction wraps round to a huge length.
	return Head + std::string(Bytes - Head.size() - Tail.size(), 'x') + Tail;
}

// Lets the client ask for its real HTTPS address while the connection lands on the local fake. The
// constructor sets up certificate, route and answer handler once. Start then swaps the answer and
// the configured address and builds a host, whose client begins its fetch; unlike a blocking call
// it returns with that fetch pending, so a test can look at Loading before it calls Settled.
class VandrelPatchNotesClient : public testing::Test
{
protected:
	VandrelPatchNotesClient()
	    : Authority({VandrelServiceUrl::HostOf(VandrelNetBuild::PatchNotesFeedUrl()).ToUtf8(), "127.0.0.1"}),
	      Site(Fake.AddHttpsService("website", Authority))
	{
		EXPECT_TRUE(Authority.IsValid()) << Authority.GetError();
		// The handler looks up Current at each request, so Start can change the answer without
		// registering the path again.
		Site.On("GET", "/patch-notes.json")
		    .Handle(
		        [this](const FFakeRequest&)
		        {
			        // Requests may be served while the test's thread replaces the answer. The copy
			        // to return is made before the lock is released.
			        std::lock_guard Lock(Mutex);
			        return Current;
		        });
		FHttpManager& Manager = FHttpModule::Get().GetHttpManager();
		// Its own route for the game's host, in place of the closed one every test starts with.
		Manager.ClearTestTransport();
		// A connection meant for the game's host on 443 goes to whatever port the fake was given.
		Manager.AddLoopbackRouteForTests(VandrelNetBuild::ServiceHost(), 443, Site.GetPort());
		// Without this root the fake's certificate would fail verification and no request would
		// get through.
		Manager.AddTrustedRootForTests(Authority.GetRootPem());
		// Taken once, before any Start writes the key, so repeated Starts cannot overwrite it. The
		// flag tells a key that was absent from one that was set to an empty text.
		bHadUrl = GConfig->GetString(Client::ConfigSection, TEXT("FeedUrl"), OldUrl, GGameIni);
	}
	~VandrelPatchNotesClient() override
	{
		// The client's callback captures this fixture and writes to Heard, so the client has to be
		// gone before the members are destroyed.
		Host.reset();
		FHttpModule::Get().GetHttpManager().ClearTestTransport();
		if (bHadUrl)
		{
			GConfig->SetString(Client::ConfigSection, TEXT("FeedUrl"), OldUrl, GGameIni);
		}
		else
		{
			GConfig->RemoveKey(Client::ConfigSection, TEXT("FeedUrl"), GGameIni);
		}
		Client::StaticClass()->GetDefaultObject()->ReloadConfig();
	}

	// A game instance whose notes client reads FeedUrl (the compiled one when
	// empty); the site answers Answer. The fetch is on its way on return.
	UVandrelPatchNotesClient& Start(FFakeAnswer Answer, const FString& FeedUrl = FString())
	{
		{
			std::lock_guard Lock(Mutex);
			// The lock's own block ends here, so it is not held while the host is built and the
			// request goes out.
			Current = std::move(Answer);
		}
		GConfig->SetString(Client::ConfigSection, TEXT("FeedUrl"),
		                   FeedUrl.IsEmpty() ? FString(VandrelNetBuild::PatchNotesFeedUrl()) : FeedUrl,
		                   GGameIni);
		// The configured address must reach the default object before the host creates the client
		// that fetches from it.
		Client::StaticClass()->GetDefaultObject()->ReloadConfig();
		Host = std::make_unique<FAccountHost>(FString(), FString());
		Notes = Host->GameInstance->GetSubsystem<UVandrelPatchNotesClient>();
		EXPECT_NE(Notes, nullptr);
		// Subscribing after the client was created means its opening Loading is not recorded;
		// Heard begins with the state that ends the fetch.
		Notes->OnStateChanged.AddLambda([this](State NewState) { Heard.Add(NewState); });
		return *Notes;
	}
	bool Settled(double Deadline = 20.0) const
	{
		// The result is false when the deadline passes with the fetch still in flight, which is
		// why callers assert it.
		return FHttpTestFrame::TickUntil([this] { return !Notes->IsFetchInFlight(); }, Deadline);
	}
	std::vector<FFakeRequest> Gets() const
	{
		std::vector<FFakeRequest> Out;
		for (const FFakeRequest& Each : Site.GetRequests())
		{
			if (Each.Path == "/patch-notes.json")
			{
				Out.push_back(Each);
			}
		}
		return Out;
	}

	// The order of these members matters. Authority must exist before the HTTPS service is made
	// from it, and Mutex and Current come before Fake so that they outlive the service whose
	// handler uses them.
	FFakeCertificateAuthority Authority;
	std::mutex Mutex;
	FFakeAnswer Current;
	FLoopbackServiceFake Fake;
	FLoopbackService& Site;
	bool bHadUrl = false;
	FString OldUrl;
	std::unique_ptr<FAccountHost> Host;
	UVandrelPatchNotesClient* Notes = nullptr;
	TArray<State> Heard;
};

TEST_F(VandrelPatchNotesClient, TheSampleReadsAsTwoEntriesAndTheCardWaitsForIt)
{
	UVandrelPatchNotesClient& Read = Start(FFakeAnswer::Json(200, Sample));
	EXPECT_EQ(Read.GetNotesState(), State::Loading);
	EXPECT_EQ(Read.FindPatch(TEXT("0.1.24")), nullptr) << "nothing is found while loading";
	// The patch is not found yet, but while the notes load this means wait and not nothing to
	// show.
	EXPECT_EQ(Client::DecideWhatsNewOffer(TEXT("0.1.24"), FString(), Read.GetNotesState(),
	                                      Read.FindPatch(TEXT("0.1.24")) != nullptr),
	          Offer::WaitForNotes);
	// Nothing has been ticked since Start, so the line logged when the answer is read still falls
	// within the capture.
	FOutputDeviceCapture Capture;
	ASSERT_TRUE(Settled());
	ASSERT_EQ(Read.GetNotesState(), State::Ready) << Read.GetLastProblem().ToUtf8();
	EXPECT_EQ(Heard, (TArray<State>{State::Ready})) << "the first Loading is the state it started in";
	EXPECT_EQ(Capture.CountContaining(TEXT("patch notes: 2 patch(es) read, newest 0.1.24 (") +
	                                  Read.GetFeedUrl() + TEXT(")")),
	          1);
	const std::vector<FFakeRequest> Sent = Gets();
	ASSERT_EQ(Sent.size(), 1u);
	EXPECT_EQ(Sent[0].Header("Accept"), "application/json");
	// The request names the website although it was carried to loopback, so the route changes the
	// connection and not the address asked for.
	EXPECT_EQ(Sent[0].Header("Host"), VandrelServiceUrl::HostOf(Website()).ToUtf8());

	const TArray<FVandrelPatchNotes>& Patches = Read.GetPatches();
	ASSERT_EQ(Patches.Num(), 2);
	EXPECT_EQ(Patches[0].Version, FString(TEXT("0.1.24")));
	EXPECT_EQ(Patches[0].Title, FString(TEXT("Patch 0.1.24")));
	EXPECT_EQ(Patches[0].Date, FString(TEXT("2026-10-01")));
	EXPECT_EQ(Patches[0].Introduction, FString(TEXT("Loot what you defeat.")));
	ASSERT_EQ(Patches[0].Highlights.Num(), 2);
	EXPECT_EQ(Patches[0].Highlights[0].Image, FString(TEXT("https://w/loot.png")));
	EXPECT_TRUE(Patches[0].Highlights[1].Image.IsEmpty());
	EXPECT_EQ(Patches[1].Version, FString(TEXT("0.1.23")));
	EXPECT_TRUE(Patches[1].Highlights.IsEmpty());

	const FVandrelPatchNotes* Found = Read.FindPatch(TEXT("0.1.24"));
	ASSERT_NE(Found, nullptr);
	// The result points into the client's own array and is not a copy.
	EXPECT_EQ(Found, &Patches[0]);
	// The version has to match exactly: an extra zero or a leading space finds nothing, even where
	// the numbers would be equal.
	for (const TCHAR* Missing : {TEXT(""), TEXT("0.01.24"), TEXT("00.1.24"), TEXT("0.1.25"), TEXT(" 0.1.24")})
	{
		EXPECT_EQ(Read.FindPatch(Missing), nullptr) << FString(Missing).ToUtf8();
	}
	EXPECT_EQ(Client::DecideWhatsNewOffer(TEXT("0.1.24"), FString(), Read.GetNotesState(),
	                                      Read.FindPatch(TEXT("0.1.24")) != nullptr),
	          Offer::Show);
}

TEST_F(VandrelPatchNotesClient, TheSizeLimitHoldsOnTheWire)
{
	// The last size allowed and the first one refused.
	for (const size_t Bytes : {size_t(65536), size_t(65537)})
	{
		Host.reset();
		Heard.Empty();
		UVandrelPatchNotesClient& Read = Start(FFakeAnswer::Json(200, Padded(Bytes)));
		ASSERT_TRUE(Settled());
		if (Bytes == 65536)
		{
			EXPECT_EQ(Read.GetNotesState(), State::Ready) << Read.GetLastProblem().ToUtf8();
			// Ready with no patches is a proper result: the document is valid, its list is empty
			// and the padding member is ignored.
			EXPECT_TRUE(Read.GetPatches().IsEmpty());
			continue;
		}
		EXPECT_EQ(Read.GetNotesState(), State::Unavailable);
		EXPECT_EQ(Read.GetLastProblem(),
		          FString(TEXT("the patch notes are 65537 bytes, over the 65536 the contract allows")));
	}
}

TEST_F(VandrelPatchNotesClient, FailuresEndUnavailableWithTheirReason)
{
	struct FCase
	{
		FFakeAnswer Answer;
		FString FeedUrl;
		const TCHAR* Problem;
		bool bFetched;
	};
	// The 404 has a JSON body, so its status must refuse it, and a schema of "1" as text does not
	// pass for the number 1. The last case would be answered with the good sample, so only its
	// address can make it fail.
	const FCase Cases[] = {
	    {FFakeAnswer::Json(404, "{}"), FString(), TEXT("the patch notes answered HTTP 404"), true},
	    {FFakeAnswer::Text(200, "<html>404</html>", "text/html"), FString(),
	     TEXT("the patch notes did not answer a JSON object"), true},
	    {FFakeAnswer::Json(200, R"({"schema":"1","patches":[]})"), FString(),
	     TEXT("the patch notes do not say schema 1"), true},
	    {FFakeAnswer::Drop(), FString(), TEXT("the patch notes could not be reached"), true},
	    {FFakeAnswer::Json(200, Sample), FString(TEXT("http://127.0.0.1:1/patch-notes.json")),
	     TEXT("the FeedUrl is not on the game's own website, so it was not read"), false},
	};
	for (const FCase& Case : Cases)
	{
		Host.reset();
		Heard.Empty();
		// The fake is shared by all the cases, so its record is emptied for Gets to count one
		// case's requests alone.
		Fake.ClearRequests();
		FOutputDeviceCapture Capture;
		UVandrelPatchNotesClient& Read = Start(Case.Answer, Case.FeedUrl);
		// For the refused address no fetch is under way, so the wait has nothing to wait for.
		ASSERT_TRUE(Settled());
		EXPECT_EQ(Read.GetNotesState(), State::Unavailable);
		EXPECT_EQ(Read.GetLastProblem(), FString(Case.Problem));
		EXPECT_TRUE(Read.GetPatches().IsEmpty());
		EXPECT_EQ(Capture.CountContaining(TEXT("patch notes: ") + FString(Case.Problem)), 1);
		EXPECT_EQ(Gets().size(), Case.bFetched ? 1u : 0u) << FString(Case.Problem).ToUtf8();
		// With Unavailable the card is given up, where Loading would have made it wait.
		EXPECT_EQ(Client::DecideWhatsNewOffer(TEXT("0.1.24"), FString(), Read.GetNotesState(), false),
		          Offer::Nothing);
	}
}

TEST_F(VandrelPatchNotesClient, AStalledSiteIsLetGoAfterFifteenSeconds)
{
	UVandrelPatchNotesClient& Read = Start(FFakeAnswer::Never());
	// The wait's deadline only bounds a broken run; the request's own limit
	// ends it.
	ASSERT_TRUE(Settled(60.0));
	EXPECT_EQ(Read.GetNotesState(), State::Unavailable);
	// A timeout gives the same sentence as a dropped connection, so the problem text does not tell
	// the two apart.
	EXPECT_EQ(Read.GetLastProblem(), FString(TEXT("the patch notes could not be reached")));
	Fake.Stop();
}

TEST(VandrelPatchNotesDocument, ReadingKeepsUsablePatchesAndRefusesBadDocuments)
{
	TArray<FVandrelPatchNotes> Patches;
	FString Problem;
	ASSERT_TRUE(Client::ReadDocument(TEXT(R"({"schema": 1, "patches": []})"), Patches, Problem));
	EXPECT_TRUE(Patches.IsEmpty());
	EXPECT_TRUE(Client::ReadDocument(FHttpTestFrame::ToFString(Padded(65536)), Patches, Problem));
	EXPECT_FALSE(Client::ReadDocument(FHttpTestFrame::ToFString(Padded(65537)), Patches, Problem));
	EXPECT_TRUE(Problem.Contains(TEXT("bytes")));

	// Each document is paired with a word its problem must contain, so that it is refused for the
	// expected reason and not by some other check. The last one has patches as an object keyed by
	// version, where an array is needed.
	const TPair<const TCHAR*, const TCHAR*> Refused[] = {
	    {TEXT("<html>404</html>"), TEXT("JSON")},
	    {TEXT(R"({"schema": 2, "patches": []})"), TEXT("schema")},
	    {TEXT(R"({"schema": "1", "patches": []})"), TEXT("schema")},
	    {TEXT(R"({"patches": []})"), TEXT("schema")},
	    {TEXT(R"({"schema": 1})"), TEXT("patches")},
	    {TEXT(R"({"schema": 1, "patches": {"0.1.24": {}}})"), TEXT("patches")},
	};
	for (const TPair<const TCHAR*, const TCHAR*>& Case : Refused)
	{
		EXPECT_FALSE(Client::ReadDocument(Case.Key, Patches, Problem)) << FString(Case.Key).ToUtf8();
		EXPECT_TRUE(Problem.Contains(Case.Value)) << Problem.ToUtf8();
		EXPECT_TRUE(Patches.IsEmpty());
	}

	// Five of the seven entries are dropped: a title that is a number, a version of two parts, a
	// version that is a number, no version at all, and a bare string. One bad entry does not cost
	// the rest of the document.
	ASSERT_TRUE(Client::ReadDocument(TEXT(R"({"schema":1,"patches":[
	    {"version":"0.1.24","title":42},
	    {"version":"0.1","title":"Short"},
	    {"version":24,"title":"Number"},
	    {"title":"No version"},
	    "not an object",
	    {"version":"0.1.23","title":"Patch 0.1.23","date":"2026-02-30","introduction":7,"highlights":"not an array"},
	    {"version":"0.1.22","title":"Patch 0.1.22","highlights":[{"title":"No text"},{"title":"Five","text":5},
	                                                              {"title":"Kept","text":"Yes"}]}]})"),
	                                 Patches, Problem));
	ASSERT_EQ(Patches.Num(), 2);
	EXPECT_EQ(Patches[0].Version, FString(TEXT("0.1.23")));
	// February 30 is no day, so the date is left empty and the patch stays. An introduction or
	// highlights of the wrong type are emptied in the same way.
	EXPECT_TRUE(Patches[0].Date.IsEmpty());
	EXPECT_TRUE(Patches[0].Introduction.IsEmpty());
	EXPECT_TRUE(Patches[0].Highlights.IsEmpty());
	// Of the three highlights, one has no text and one has a number for it, so only the third
	// remains.
	ASSERT_EQ(Patches[1].Highlights.Num(), 1);
	EXPECT_EQ(Patches[1].Highlights[0].Title, FString(TEXT("Kept")));

	FString Eleven = TEXT(R"({"schema":1,"patches":[)");
	// Patches 30 down to 20 make eleven, one over the ten that are kept, and each has four
	// highlights where three are kept. Going over either limit shortens the list and does not
	// refuse the document.
	for (int32 Patch = 30; Patch >= 20; --Patch)
	{
		Eleven += FString::Printf(TEXT("%s{\"version\":\"0.1.%d\",\"title\":\"P\",\"highlights\":["),
		                          Patch == 30 ? TEXT("") : TEXT(","), Patch);
		for (int32 Highlight = 0; Highlight < 4; ++Highlight)
		{
			Eleven += FString::Printf(TEXT("%s{\"title\":\"H\",\"text\":\"T\"}"),
			                          Highlight == 0 ? TEXT("") : TEXT(","));
		}
		Eleven += TEXT("]}");
	}
	Eleven += TEXT("]}");
	ASSERT_TRUE(Client::ReadDocument(Eleven, Patches, Problem));
	ASSERT_EQ(Patches.Num(), 10);
	EXPECT_EQ(Patches[0].Version, FString(TEXT("0.1.30")));
	for (const FVandrelPatchNotes& Each : Patches)
	{
		EXPECT_EQ(Each.Highlights.Num(), 3);
	}
}

TEST(VandrelPatchNotesDocument, OfTheHundredAndTwentyOffersExactlyFourShow)
{
	const TCHAR* const Own[] = {TEXT(""), TEXT("unversioned"), TEXT("0.1.24"), TEXT("0.1.10"), TEXT("0.1")};
	const TCHAR* const Seen[] = {TEXT(""), TEXT("0.1.24"), TEXT("0.1.9"), TEXT("0.1.25")};
	int32 Cases = 0;
	TArray<FString> Shown;
	for (const TCHAR* Running : Own)
	{
		// Five running versions, four last seen ones, three states and two values of bCarried make
		// the 120 cases.
		for (const TCHAR* Last : Seen)
		{
			for (const State Notes : {State::Loading, State::Ready, State::Unavailable})
			{
				for (const bool bCarried : {false, true})
				{
					++Cases;
					const Offer Got = Client::DecideWhatsNewOffer(Running, Last, Notes, bCarried);
					if (Got == Offer::Show)
					{
						Shown.Add(FString(Running) + TEXT(" after '") + Last + TEXT("'"));
						// Whatever ends in Show must first have waited while loading, with either
						// value of bCarried, because it is not yet known whether the notes hold
						// the patch.
						EXPECT_EQ(Client::DecideWhatsNewOffer(Running, Last, State::Loading, bCarried),
						          Offer::WaitForNotes);
						EXPECT_EQ(Client::DecideWhatsNewOffer(Running, Last, State::Loading, !bCarried),
						          Offer::WaitForNotes);
					}
				}
			}
		}
	}
	EXPECT_EQ(Cases, 120);
	// Show needs a full release number, notes that are Ready and carry it, and a last seen version
	// that is empty or older. Versions compare by number: 0.1.10 is newer than 0.1.9, though as
	// text it would sort before it, and it is not offered after 0.1.24.
	EXPECT_EQ(Shown, (TArray<FString>{TEXT("0.1.24 after ''"), TEXT("0.1.24 after '0.1.9'"),
	                                  TEXT("0.1.10 after ''"), TEXT("0.1.10 after '0.1.9'")}));
	// A last seen value that is no version counts as having seen none.
	EXPECT_EQ(Client::DecideWhatsNewOffer(TEXT("0.1.24"), TEXT("garbage"), State::Ready, true), Offer::Show);
	EXPECT_EQ(Client::DecideWhatsNewOffer(TEXT("unversioned"), FString(), State::Ready, true),
	          Offer::Nothing);
}

TEST(VandrelPatchNotesDocument, AddressesAndNewsIdsAreOnlyOfReleasesAndDays)
{
	const FString Site = Website();
	EXPECT_EQ(Client::ArticleUrl(TEXT("0.1.24")), Site + TEXT("/patch-notes/0.1.24"));
	for (const TCHAR* Bad : {TEXT(""), TEXT("0.1"), TEXT("0.1.24/../x"), TEXT("0.1.24?x"), TEXT(" 0.1.24"),
	                         TEXT("https://elsewhere.example/x")})
	{
		// The version becomes part of the path, so anything but a plain three-part number gives an
		// empty address and not one that leads elsewhere.
		EXPECT_TRUE(Client::ArticleUrl(Bad).IsEmpty()) << FString(Bad).ToUtf8();
	}
	EXPECT_EQ(Client::HotfixUrl(TEXT("2026-09-29")), Site + TEXT("/hotfixes#2026-09-29"));
	// The day must be written with two digits for the month, as in 2026-09-29.
	EXPECT_TRUE(Client::HotfixUrl(TEXT("2026-9-29")).IsEmpty());
	EXPECT_TRUE(Client::HotfixUrl(TEXT("2026-09-29#x")).IsEmpty());
	EXPECT_EQ(Client::ReleaseFromNewsId(TEXT("patch-notes-0.1.24")), FString(TEXT("0.1.24")));
	EXPECT_TRUE(Client::ReleaseFromNewsId(TEXT("a-counter-and-a-purse")).IsEmpty());
	EXPECT_TRUE(Client::ReleaseFromNewsId(TEXT("patch-notes-0.1.24/x")).IsEmpty());
	// The prefix is compared with its capitals, so this id names no release.
	EXPECT_TRUE(Client::ReleaseFromNewsId(TEXT("Patch-notes-0.1.24")).IsEmpty());
	EXPECT_EQ(Client::HotfixDayFromNewsId(TEXT("hotfixes-2026-09-29")), FString(TEXT("2026-09-29")));
	EXPECT_TRUE(Client::HotfixDayFromNewsId(TEXT("hotfixes-today")).IsEmpty());

	const FString Default = VandrelNetBuild::PatchNotesFeedUrl();
	// The second argument decides whether a loopback address is allowed beside the game's website;
	// here it is not.
	EXPECT_TRUE(Client::IsFeedUrlAllowed(Default, false));
	const FString Host = VandrelNetBuild::ServiceHost();
	// Each address differs from the allowed form in one way or another: a longer host name, plain
	// HTTP, capitals, a user name, or the port written out, which is refused even though 443 is
	// what HTTPS uses anyway.
	for (const FString& Refused :
	     {TEXT("https://") + Host + TEXT(".example/patch-notes.json"),
	      FString(TEXT("http://127.0.0.1:8080/n.json")), TEXT("http://") + Host + TEXT("/patch-notes.json"),
	      FString(TEXT("https://elsewhere.example/n.json")), Default.ToUpper(),
	      TEXT("https://") + Host + TEXT("x/patch-notes.json"),
	      TEXT("https://") + Host + TEXT(":443/patch-notes.json"),
	      TEXT("https://u@") + Host + TEXT("/n.json"), FString()})
	{
		EXPECT_FALSE(Client::IsFeedUrlAllowed(Refused, false)) << Refused.ToUtf8();
	}
	// The same loopback address was refused above with false. True does not open other schemes,
	// and an empty address stays refused.
	EXPECT_TRUE(Client::IsFeedUrlAllowed(TEXT("http://127.0.0.1:8080/n.json"), true));
	EXPECT_FALSE(Client::IsFeedUrlAllowed(TEXT("file:///C:/notes.json"), true));
	EXPECT_FALSE(Client::IsFeedUrlAllowed(FString(), true));
}

TEST(VandrelPatchNotesStandIn, AnUnreleasedClientReadsOnlyTheFeedBesideItsLoopbackContent)
{
	const FString Content = TEXT("http://127.0.0.1:8123/api/content");
	// The first two rows differ only in the slash that ends the content base, so the base has to
	// match with or without it.
	const struct
	{
		const TCHAR* Url;
		const TCHAR* ContentBase;
		bool bReleased;
		bool bRead;
	} Cases[] = {
	    {TEXT("http://127.0.0.1:8123/api/content/patch-notes.json"), *Content, false, true},
	    {TEXT("http://127.0.0.1:8123/api/content/patch-notes.json"),
	     TEXT("http://127.0.0.1:8123/api/content/"), false, true},
	    // A released client reads the website alone.
	    {TEXT("http://127.0.0.1:8123/api/content/patch-notes.json"), *Content, true, false},
	    // Another port, another path, the base itself, a look-alike prefix.
	    {TEXT("http://127.0.0.1:8124/api/content/patch-notes.json"), *Content, false, false},
	    {TEXT("http://127.0.0.1:8123/api/social/patch-notes.json"), *Content, false, false},
	    {TEXT("http://127.0.0.1:8123/api/content/"), *Content, false, false},
	    {TEXT("http://127.0.0.1:8123/api/contentx/patch-notes.json"), *Content, false, false},
	    // Content that is not on this machine lends the feed nothing.
	    {TEXT("https://cdn.example/api/content/patch-notes.json"), TEXT("https://cdn.example/api/content"),
	     false, false},
	    {TEXT("file:///api/content/patch-notes.json"), TEXT("file:///api/content"), false, false},
	    {TEXT("http://127.0.0.1:8123/api/content/patch-notes.json"), TEXT(""), false, false},
	};
	for (const auto& Case : Cases)
	{
		// The address passes only if the client is unreleased, the base is loopback HTTP and the
		// feed lies directly beneath it. Comparing leading characters alone would let contentx
		// through for content.
		EXPECT_EQ(Client::IsLocalStandIn(Case.Url, Case.ContentBase, Case.bReleased), Case.bRead)
		    << FString(Case.Url).ToUtf8() << " beside " << FString(Case.ContentBase).ToUtf8();
	}
}
} // namespace
