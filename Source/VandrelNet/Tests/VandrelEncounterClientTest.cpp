// The encounter client in a dedicated zone, against a loopback
// ecosystem-service: the exact open and resolution bodies, the verdict,
// counter and line of every answer, the hold of a fight's resolutions behind
// its open, and the neighbours read without a credential.

#include "VandrelEncounterClient.h"
#include "HttpManager.h"
#include "HttpModule.h"
#include "HttpTestFrame.h"
#include "LoopbackServiceFake.h"
#include "VandrelEcosystemService.h"
#include "VandrelZoneTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

namespace
{
// A lower-case id in the shape a fight gets. The exact-body test finds this open by the id's first
// five characters, and the ordering test puts it in a URL path.
const FString FightA = TEXT("0b6f1c2e-3d4a-4b5c-8d6e-7f8091a2b3c4");

// Holds a fake's answers until the test opens it (the fake's own threads wait).
class FAnswerGate
{
public:
	// The flag never goes back to false, so opening twice is harmless; the ordering test opens the
	// gate in its body and TearDown opens it again.
	void Open()
	{
		{
			// The inner scope drops the lock before the notify, so a woken waiter does not run
			// straight into a mutex that is still held.
			std::lock_guard Lock(Mutex);
			bOpen = true;
		}
		Changed.notify_all();
	}
	void Wait()
	{
		std::unique_lock Lock(Mutex);
		// The predicate covers a spurious wake-up and also an Open that came before this Wait, in
		// which case the call returns at once.
		Changed.wait(Lock, [this] { return bOpen; });
	}

private:
	std::mutex Mutex;
	std::condition_variable Changed;
	bool bOpen = false;
};

// The header names a request carried, besides what the transport adds.
std::vector<std::string> HeaderNames(const FFakeRequest& Request)
{
	// Names keep the iteration order of Request.Headers. Callers compare the whole vector with an
	// alphabetical list, so one extra header, or another order, fails the test.
	std::vector<std::string> Names;
	for (const auto& Header : Request.Headers)
	{
		if (Header.first != "Host" && Header.first != "Content-Length")
		{
			Names.push_back(Header.first);
		}
	}
	return Names;
}

FVandrelEncounterParticipant Hitter(const TCHAR* Character, const TCHAR* Calling, bool bDied, float Damage,
                                    bool bLoot)
{
	// The values fill the participant by position, so this list must follow the member order of
	// FVandrelEncounterParticipant.
	return FVandrelEncounterParticipant{Character, Calling, bDied, Damage, bLoot};
}

// Each test sets up the fake's routes, calls Start to bring up a zone whose config points at the
// fake, and then drives the client by ticking frames. Resolution verdicts gather in Answered;
// opens are never reported there and show only in the counters and the log.
class VandrelEncounterClient : public FZoneClientTest
{
protected:
	void SetUp() override
	{
		FZoneClientTest::SetUp();
		Ecosystem = &Fake.AddService("ecosystem");
		// The file ends in a newline but the expected header is "Bearer tok-eco", so the client
		// has to trim what it reads.
		WriteFile("ecosystem.token", "tok-eco\n", Stamp(1));
	}
	void TearDown() override
	{
		// An ASSERT can end a test while a fake thread still waits on the gate. Opening it before
		// the base teardown lets that thread leave its handler.
		Gate->Open();
		FZoneClientTest::TearDown();
	}
	// An empty Address means the fake's own base URL. The timeout is text because it goes into a
	// config section; the tests shorten it where the fake never answers.
	UVandrelEncounterClient* Start(const std::string& Timeout = "5", const std::string& Address = "")
	{
		StartZone(ZoneSection("VandrelEncounterClient",
		                      {{"BaseUrl", Address.empty() ? Ecosystem->GetBaseUrl() : Address},
		                       {"ServiceTokenPath", FilePath("ecosystem.token")},
		                       {"RequestTimeoutSeconds", Timeout}}));
		// Start-up lines are dropped here so that the tests can count exact log lines from zero.
		Log.Clear();
		UVandrelEncounterClient* Encounters = Client<UVandrelEncounterClient>();
		// The binding belongs to this client object, so it is made again on every Start. It only
		// appends, so Answered keeps the order in which answers arrived.
		Encounters->OnResolutionAnswered.BindLambda(
		    [this](const FString& EncounterId, EVandrelWriteVerdict Verdict) {
			    Answered.push_back({EncounterId.ToUtf8(), Verdict});
		    });
		return Encounters;
	}
	// Ticks until N resolutions were answered and nothing is in flight.
	bool Settle(UVandrelEncounterClient* Encounters, size_t N)
	{
		// Both halves are needed: Answered counts resolutions only, while RequestsInFlight also
		// covers opens, so an open that is still out keeps this waiting. N is counted from the
		// last time Answered was cleared, not from this call.
		return FHttpTestFrame::TickUntil(
		    [&] { return Answered.size() >= N && Encounters->RequestsInFlight == 0; });
	}

	FLoopbackServiceFake Fake;
	// Points at the service object that Fake owns, so it is valid only as long as Fake is.
	FLoopbackService* Ecosystem = nullptr;
	// Shared so that a handler can hold its own reference and wait on the gate without touching
	// the fixture.
	std::shared_ptr<FAnswerGate> Gate = std::make_shared<FAnswerGate>();
	std::vector<std::pair<std::string, EVandrelWriteVerdict>> Answered;
};

TEST_F(VandrelEncounterClient, OpenAndResolutionBodiesAreExactAndCarryNoKey)
{
	Ecosystem->On("POST", "/ecosystem/encounters").Answer(FFakeAnswer::Json(201, "{}"));
	Ecosystem->On("POST", "/ecosystem/encounters/{}/resolution").Answer(FFakeAnswer::Json(200, "{}"));
	UVandrelEncounterClient* Encounters = Start();

	// The region goes in as "Dezazar" and must arrive as "dezazar". The next open passes a none
	// name, which must arrive as an empty string and not as the text "None".
	ASSERT_TRUE(Encounters->Open(FightA, FName(TEXT("Dezazar")), TEXT("nordvandraren"), 40));
	ASSERT_TRUE(Encounters->Open(TEXT("e-2"), FName(), TEXT("myrvarg"), 3));
	// The damages are picked for the rounding: 13.5 must arrive as 14 and 0.4 as 0.
	const TArray<FVandrelEncounterParticipant> Two = {
	    Hitter(TEXT("11111111-1111-4111-8111-111111111111"), TEXT("vaktare"), false, 13.5f, true),
	    Hitter(TEXT("22222222-2222-4222-8222-222222222222"), TEXT("skald"), true, 0.4f, false)};
	ASSERT_TRUE(Encounters->Resolve(TEXT("r-killed"), TEXT("killed"), 1, FString(), FString(), 0.0, Two));
	ASSERT_TRUE(
	    Encounters->Resolve(TEXT("r-disengaged"), TEXT("disengaged"), 0, FString(), FString(), 0.0, {}));
	ASSERT_TRUE(Encounters->Resolve(TEXT("r-redirected"), TEXT("redirected"), 2, TEXT("vaktare_calm"),
	                                TEXT("Askvidderna"), 2.5, {}));
	// Two opens and three resolutions. The resolutions use ids that no open here has, so none of
	// them is held.
	EXPECT_EQ(Encounters->RequestsInFlight, 5);
	ASSERT_TRUE(Settle(Encounters, 3));
	// A few more frames give an unwanted second request the chance to show up before the requests
	// are counted.
	FHttpTestFrame::TickFrames();

	std::map<std::string, std::string> Bodies;
	for (const FFakeRequest& Request : Ecosystem->GetRequests())
	{
		EXPECT_EQ(Request.Method, "POST");
		EXPECT_EQ(HeaderNames(Request), (std::vector<std::string>{"Accept", "Authorization", "Content-Type"}))
		    << "no Idempotency-Key: " << Request.Path;
		EXPECT_EQ(Request.Header("Authorization"), "Bearer tok-eco");
		EXPECT_EQ(Request.Header("Content-Type"), "application/json");
		// Both opens share one path, so the key adds the first 12 characters of the body:
		// {"id":"0b6f1 against {"id":"e-2",. Requests may arrive in any order, and an emplace that
		// finds its key taken means the same one came twice.
		EXPECT_TRUE(Bodies.emplace(Request.Path + " " + Request.Body.substr(0, 12), Request.Body).second)
		    << "sent twice: " << Request.Body;
	}
	// The bodies are compared as text, so field order and number format count too. With no ability
	// given, ability_id is written as null, whereas redirected_to is left out altogether when
	// there is no target.
	const std::map<std::string, std::string> Expected = {
	    {"/ecosystem/encounters {\"id\":\"0b6f1",
	     R"({"id":"0b6f1c2e-3d4a-4b5c-8d6e-7f8091a2b3c4","region":"dezazar","creature":"nordvandraren",)"
	     R"("creature_level":40})"},
	    {"/ecosystem/encounters {\"id\":\"e-2\",",
	     R"({"id":"e-2","region":"","creature":"myrvarg","creature_level":3})"},
	    {"/ecosystem/encounters/r-killed/resolution {\"resolution",
	     R"({"resolution":"killed","heads":1,"scorch":0,"ability_id":null,"participants":[)"
	     R"({"character_id":"11111111-1111-4111-8111-111111111111","calling_id":"vaktare","died":false,)"
	     R"("damage_dealt":14,"is_loot_eligible":true},)"
	     R"({"character_id":"22222222-2222-4222-8222-222222222222","calling_id":"skald","died":true,)"
	     R"("damage_dealt":0,"is_loot_eligible":false}]})"},
	    {"/ecosystem/encounters/r-disengaged/resolution {\"resolution",
	     R"({"resolution":"disengaged","heads":0,"scorch":0,"ability_id":null,"participants":[]})"},
	    {"/ecosystem/encounters/r-redirected/resolution {\"resolution",
	     R"({"resolution":"redirected","heads":2,"scorch":2.5,"ability_id":"vaktare_calm",)"
	     R"("redirected_to":"askvidderna","participants":[]})"},
	};
	EXPECT_EQ(Bodies, Expected);
	EXPECT_EQ(Encounters->OpensRecorded, 2);
	EXPECT_EQ(Encounters->ResolutionsRecorded, 3);
	EXPECT_EQ(Encounters->RequestsInFlight, 0);
}

TEST(VandrelEcosystemService, DamageIsRoundedHalfUpAndNeverBelowZero)
{
	// The edges of the rule: 14.49 stays 14, 0.5 goes up to 1, and both -0.5 and -3 end at 0. The
	// seven-digit value fits a float exactly and must come out in plain digits, without an
	// exponent.
	const std::pair<float, const char*> Cases[] = {{13.5f, "14"}, {14.49f, "14"}, {0.5f, "1"},
	                                               {0.49f, "0"},  {0.0f, "0"},    {-3.0f, "0"},
	                                               {-0.5f, "0"},  {2.0f, "2"},    {1234567.0f, "1234567"}};
	for (const auto& [Damage, Text] : Cases)
	{
		const FString Body =
		    VandrelEcosystemService::WriteResolutionBody(TEXT("killed"), 1, FString(), FString(), 0.0,
		                                                 {Hitter(TEXT("c"), TEXT("k"), false, Damage, true)});
		// The comma in the pattern ends the number, so an expected 1 cannot match the start of 14.
		EXPECT_TRUE(Body.Contains(FString::Printf(TEXT("\"damage_dealt\":%s,"), *Utf(Text)),
		                          ESearchCase::CaseSensitive))
		    << Damage << " gave " << Body.ToUtf8();
	}
	EXPECT_FALSE(
	    VandrelEcosystemService::WriteResolutionBody(TEXT("killed"), 1, FString(), FString(), 0.0, {})
	        .Contains(TEXT("redirected_to")));
}

TEST_F(VandrelEncounterClient, EveryAnswerIsJudgedCountedAndWordedOnceAndNeverSentAgain)
{
	// 11 characters of opening, 600 of x and 2 of closing make 613, which is longer than the 512
	// characters the log line may quote.
	const std::string LongBody = "{\"detail\":\"" + std::string(600, 'x') + "\"}";
	// The status to answer is the last part of the encounter id ("o-503", "r-503").
	const auto Answer = [LongBody](const std::string& Word)
	{
		if (Word == "none")
		{
			return FFakeAnswer::Drop();
		}
		// This answer never comes, so the request ends only when the client's own timeout runs
		// out.
		if (Word == "silent")
		{
			return FFakeAnswer::Never();
		}
		if (Word == "replay")
		{
			return FFakeAnswer::Json(200, R"({"id":"x","replayed":true})");
		}
		// std::stoi throws on text without a number, so the three word cases above have to be
		// taken first.
		return FFakeAnswer::Json(std::stoi(Word), Word == "422" ? LongBody : "{\"detail\":\"no\"}");
	};
	Ecosystem->On("POST", "/ecosystem/encounters")
	    .Handle(
	        [Answer](const FFakeRequest& Request)
	        {
		        // Skips the quote and the "o-" prefix, then reads up to the closing quote:
		        // "id":"o-503" gives 503.
		        const size_t From = Request.Body.find("\"o-") + 3;
		        return Answer(Request.Body.substr(From, Request.Body.find('"', From) - From));
	        });
	Ecosystem->On("POST", "/ecosystem/encounters/{}/resolution")
	    .Handle(
	        [Answer](const FFakeRequest& Request)
	        {
		        // For /ecosystem/encounters/r-503/resolution this gives 503. The search includes
		        // the dash, so the "/resolution" part of the path does not match it.
		        const size_t From = Request.Path.find("/r-") + 3;
		        return Answer(Request.Path.substr(From, Request.Path.find('/', From) - From));
	        });
	// One second keeps the "silent" row short, since that row has to wait the timeout out.
	UVandrelEncounterClient* Encounters = Start("1");
	const FString Path = File("ecosystem.token");

	using V = EVandrelWriteVerdict;
	// Of the 4xx answers listed only 429 may be retried; the others are final. A redirect counts
	// as RetryLater, as do the 5xx answers and no answer at all.
	const std::pair<const char*, V> Rows[] = {
	    {"200", V::Done},       {"201", V::Done},       {"204", V::Done},        {"replay", V::Done},
	    {"400", V::Final},      {"401", V::Final},      {"403", V::Final},       {"404", V::Final},
	    {"409", V::Final},      {"422", V::Final},      {"429", V::RetryLater},  {"500", V::RetryLater},
	    {"503", V::RetryLater}, {"302", V::RetryLater}, {"none", V::RetryLater}, {"silent", V::RetryLater}};
	for (const auto& [Word, Verdict] : Rows)
	{
		SCOPED_TRACE(Word);
		Fake.ClearRequests();
		Log.Clear();
		Answered.clear();
		// The client lives through all rows and its counters keep growing, so each row compares
		// differences. The order is recorded, refused, unanswered, first for opens and then for
		// resolutions; the check below relies on it.
		const int64 Before[] = {Encounters->OpensRecorded,      Encounters->OpensRefused,
		                        Encounters->OpensUnanswered,    Encounters->ResolutionsRecorded,
		                        Encounters->ResolutionsRefused, Encounters->ResolutionsUnanswered};
		const FString Opened = TEXT("o-") + Utf(Word);
		const FString Resolved = TEXT("r-") + Utf(Word);
		// The ids differ by prefix ("o-503" and "r-503"), so the resolution is not held behind
		// this open and both can be in flight together, even when the open gets no answer.
		ASSERT_TRUE(Encounters->Open(Opened, FName(TEXT("dezazar")), TEXT("myrvarg"), 2));
		ASSERT_TRUE(Encounters->Resolve(Resolved, TEXT("killed"), 1, FString(), FString(), 0.0, {}));
		EXPECT_EQ(Encounters->RequestsInFlight, 2);
		// Only the resolution adds to Answered, so one is enough; the in-flight half of Settle
		// waits for the open.
		ASSERT_TRUE(Settle(Encounters, 1));
		FHttpTestFrame::TickFrames();

		EXPECT_EQ(Ecosystem->GetRequests().size(), 2u) << "each is sent once, whatever came of it";
		ASSERT_EQ(Answered.size(), 1u);
		EXPECT_EQ(Answered[0].first, Resolved.ToUtf8());
		EXPECT_EQ(Answered[0].second, Verdict);
		const int64 After[] = {Encounters->OpensRecorded,      Encounters->OpensRefused,
		                       Encounters->OpensUnanswered,    Encounters->ResolutionsRecorded,
		                       Encounters->ResolutionsRefused, Encounters->ResolutionsUnanswered};
		for (int32 Index = 0; Index < 6; ++Index)
		{
			// The verdict's numeric value picks the counter within each group of three, so the
			// enum must run Done, Final, RetryLater. For 503, which is RetryLater or 2, indexes 2
			// and 5 grow by one and the other four stay. An answered 503 is therefore counted as
			// unanswered.
			EXPECT_EQ(After[Index] - Before[Index], Index % 3 == static_cast<int32>(Verdict) ? 1 : 0)
			    << Index;
		}

		const std::string Text = Word;
		const bool bAnswered = Text != "none" && Text != "silent";
		// A replay is an HTTP 200 with a marker in its body, so its line shows 200. Zero stands
		// for no answer and is not printed.
		const int32 Status = !bAnswered ? 0 : Text == "replay" ? 200 : std::stoi(Text);
		for (const bool bOpen : {true, false})
		{
			const TCHAR* Kind = bOpen ? TEXT("open") : TEXT("resolution");
			const TCHAR* Id = bOpen ? *Opened : *Resolved;
			FString Line;
			if (!bAnswered)
			{
				// Silence is logged as a Warning, while each refused or failed status below is an
				// Error, including those that may be retried.
				Line = NetLine("Warning",
				               FString::Printf(TEXT("encounters: nothing answered the %s of encounter "
				                                    "%s, so the world was not told about it"),
				                               Kind, Id));
			}
			else if (Verdict == V::Done)
			{
				// The same replay body comes back for the open as well, but only a resolution's
				// line mentions it.
				const bool bReplay = !bOpen && Text == "replay";
				Line = NetLine(
				    "", FString::Printf(TEXT("encounters: the %s of encounter %s answered HTTP %d%s"), Kind,
				                        Id, Status,
				                        bReplay ? TEXT(" (a replay; it was already applied)") : TEXT("")));
			}
			else if (Status == 401 || Status == 403)
			{
				Line = NetLine(
				    "Error",
				    FString::Printf(
				        TEXT("encounters: the %s of encounter %s answered HTTP %d. The token in %s is "
				             "not accepted by ecosystem-service (401: wrong audience or stale) or "
				             "does not carry ecosystem:encounter (403: the scope was never granted "
				             "to this zone's principal). A credential fault, not an outage; nothing "
				             "was recorded."),
				        Kind, Id, Status, *Path));
			}
			else if (Status == 422)
			{
				// A 422 quotes the service's body cut at 512 characters, here the 11 of the
				// opening and 501 of x.
				Line = NetLine("Error",
				               FString::Printf(TEXT("encounters: the %s of encounter %s answered HTTP 422: "
				                                    "the service refused the BODY this zone sent. Not an "
				                                    "outage; nothing was recorded. The service said: %s"),
				                               Kind, Id, *Utf(LongBody.substr(0, 512))));
			}
			else
			{
				Line = NetLine("Error",
				               FString::Printf(TEXT("encounters: the %s of encounter %s answered HTTP %d: "
				                                    "{\"detail\":\"no\"}"),
				                               Kind, Id, Status));
			}
			EXPECT_EQ(Log.CountLine(Line), 1) << Line.ToUtf8();
		}
		// The loop found each expected line once, so a total of two rules out any further line
		// from the client.
		EXPECT_EQ(Log.CountContaining(TEXT("encounters: ")), 2) << "one line for each answer";
	}
}

TEST(VandrelEncounterOrder, AFightsResolutionsWaitForItsOpenAndNoOtherFightsDo)
{
	// The order object is tried by itself, with no zone or network. The URLs and bodies are plain
	// markers that must come back unchanged.
	FVandrelEncounterOrder Order;
	const FString A = TEXT("fight-a");
	const FString B = TEXT("fight-b");
	// Nothing is on the wire: a resolution is not held, and a release hands back nothing.
	EXPECT_FALSE(Order.HoldIfOpenOnWire(A, TEXT("/a/1"), TEXT("{1}")));
	EXPECT_EQ(Order.NumHeld(), 0);
	EXPECT_EQ(Order.TakeHeld(A).Num(), 0);

	Order.MarkOpenOnWire(A);
	EXPECT_TRUE(Order.HoldIfOpenOnWire(A, TEXT("/a/1"), TEXT("{1}")));
	EXPECT_EQ(Order.NumHeld(), 1);
	// False means the resolution was not stored, so the caller has to send it itself.
	EXPECT_FALSE(Order.HoldIfOpenOnWire(B, TEXT("/b/1"), TEXT("{b}"))) << "B does not wait behind A";
	EXPECT_EQ(Order.TakeHeld(B).Num(), 0);
	EXPECT_EQ(Order.NumHeld(), 1) << "B's release leaves A's resolution waiting";
	EXPECT_TRUE(Order.IsOpenOnWire(A));
	EXPECT_TRUE(Order.HoldIfOpenOnWire(TEXT("FIGHT-A"), TEXT("/a/2"), TEXT("{2}"))) << "ids ignore case";
	EXPECT_EQ(Order.NumHeld(), 2);

	// TakeHeld does two things: it hands back what was held, in order of arrival, and it ends the
	// fight's on-wire mark. That is why later resolutions of A are no longer held.
	const TArray<FVandrelHeldResolution> Released = Order.TakeHeld(A);
	ASSERT_EQ(Released.Num(), 2);
	EXPECT_EQ(Released[0].EncounterId, A);
	EXPECT_EQ(Released[0].Url, FString(TEXT("/a/1")));
	EXPECT_EQ(Released[0].Body, FString(TEXT("{1}")));
	// Ids match without regard to case, but each held entry keeps the spelling it was given.
	EXPECT_EQ(Released[1].EncounterId, FString(TEXT("FIGHT-A")));
	EXPECT_EQ(Released[1].Url, FString(TEXT("/a/2")));
	EXPECT_EQ(Order.NumHeld(), 0);
	EXPECT_FALSE(Order.IsOpenOnWire(A));
	EXPECT_FALSE(Order.HoldIfOpenOnWire(A, TEXT("/a/3"), TEXT("{3}"))) << "after the answer, sent at once";
	EXPECT_EQ(Order.TakeHeld(A).Num(), 0) << "a second answer to the same open releases nothing";
}

TEST_F(VandrelEncounterClient, AResolutionNeverOvertakesItsFightsOpen)
{
	// The handler runs on the fake's thread and takes copies of the gate and the id, so it does
	// not use the fixture.
	const std::shared_ptr<FAnswerGate> Held = Gate;
	const std::string HeldId = FightA.ToUtf8();
	Ecosystem->On("POST", "/ecosystem/encounters")
	    .Handle(
	        [Held, HeldId](const FFakeRequest& Request)
	        {
		        // Only A's open blocks. Another fight's open would be answered at once.
		        if (Request.Body.find(HeldId) != std::string::npos)
		        {
			        Held->Wait();
		        }
		        return FFakeAnswer::Json(201, "{}");
	        });
	Ecosystem->On("POST", "/ecosystem/encounters/{}/resolution").Answer(FFakeAnswer::Json(200, "{}"));
	UVandrelEncounterClient* Encounters = Start();
	const std::string ResolutionOfA = "/ecosystem/encounters/" + HeldId + "/resolution";
	const auto Sent = [this](const std::string& Path)
	{
		size_t Count = 0;
		for (const FFakeRequest& Request : Ecosystem->GetRequests())
		{
			Count += Request.Path == Path ? 1 : 0;
		}
		return Count;
	};

	ASSERT_TRUE(Encounters->Open(FightA, FName(TEXT("dezazar")), TEXT("nordvandraren"), 40));
	// The fake must have received the open before anything is resolved. This proves that it is on
	// the wire, and the closed gate keeps it there.
	ASSERT_TRUE(Fake.WaitForRequests(1, std::chrono::seconds(10)));
	ASSERT_TRUE(Encounters->Resolve(FightA, TEXT("killed"), 1, FString(), FString(), 0.0, {}));
	ASSERT_TRUE(Encounters->Resolve(FightA, TEXT("abandoned"), 0, FString(), FString(), 0.0, {}));
	// Held resolutions count as in flight although they have not been sent. Settle relies on this,
	// or it could finish with work still waiting.
	EXPECT_EQ(Encounters->RequestsInFlight, 3) << "the open and two held resolutions";
	ASSERT_TRUE(Encounters->Resolve(TEXT("fight-b"), TEXT("disengaged"), 0, FString(), FString(), 0.0, {}));
	EXPECT_EQ(Encounters->RequestsInFlight, 4);

	// B goes at once and is answered while A's open is still on the wire.
	ASSERT_TRUE(FHttpTestFrame::TickUntil([this] { return Answered.size() == 1; }));
	FHttpTestFrame::TickFrames();
	EXPECT_EQ(Answered[0].first, "fight-b");
	EXPECT_EQ(Sent("/ecosystem/encounters/fight-b/resolution"), 1u);
	EXPECT_EQ(Sent(ResolutionOfA), 0u) << "the fake sees neither of A's resolutions";
	EXPECT_EQ(Encounters->GetOrder().NumHeld(), 2);
	EXPECT_TRUE(Encounters->GetOrder().IsOpenOnWire(FightA));
	// Four less B's answered resolution: A's open and the two resolutions held behind it.
	EXPECT_EQ(Encounters->RequestsInFlight, 3);
	const TArray<FString> Lines = Log.GetLines();
	// The %s stays in the text as a plain marker; Replace fills in each resolution below. Find
	// compares whole lines, so the category prefix is part of the text.
	const FString Waits = TEXT("LogVandrelNet: encounters: the resolution of encounter ") + FightA +
	                      TEXT(" (%s) waits for its open to be answered");
	const int32 Killed = Lines.Find(Waits.Replace(TEXT("%s"), TEXT("killed")));
	const int32 Abandoned = Lines.Find(Waits.Replace(TEXT("%s"), TEXT("abandoned")));
	// Abandoned needs no such check: if its line were missing, its index of INDEX_NONE would be
	// below Killed and the comparison would fail.
	ASSERT_NE(Killed, INDEX_NONE);
	EXPECT_LT(Killed, Abandoned) << "held in the order they came";

	// The open's answer sends both, and nothing is left behind.
	Held->Open();
	// Three answers: B's, which is already in, and A's two.
	ASSERT_TRUE(Settle(Encounters, 3));
	FHttpTestFrame::TickFrames();
	EXPECT_EQ(Sent(ResolutionOfA), 2u);
	std::vector<std::string> Bodies;
	for (const FFakeRequest& Request : Ecosystem->GetRequests())
	{
		if (Request.Path == ResolutionOfA)
		{
			Bodies.push_back(Request.Body);
		}
	}
	// The two released requests are separate, so their order of arrival at the fake is not relied
	// on; sorting puts "abandoned" before "killed".
	std::sort(Bodies.begin(), Bodies.end());
	EXPECT_EQ(Bodies,
	          (std::vector<std::string>{
	              R"({"resolution":"abandoned","heads":0,"scorch":0,"ability_id":null,"participants":[]})",
	              R"({"resolution":"killed","heads":1,"scorch":0,"ability_id":null,"participants":[]})"}));
	EXPECT_EQ(Log.CountLine(NetLine("", TEXT("encounters: the resolution of encounter ") + FightA +
	                                        TEXT(", held behind its open, is sent now"))),
	          2);
	ASSERT_EQ(Answered.size(), 3u);
	for (const auto& [Id, Verdict] : Answered)
	{
		EXPECT_EQ(Verdict, EVandrelWriteVerdict::Done) << Id;
	}
	EXPECT_EQ(Encounters->GetOrder().NumHeld(), 0);
	EXPECT_FALSE(Encounters->GetOrder().IsOpenOnWire(FightA));
	EXPECT_EQ(Encounters->RequestsInFlight, 0);
	EXPECT_EQ(Encounters->OpensRecorded, 1);
	EXPECT_EQ(Encounters->ResolutionsRecorded, 3);

	// With the open answered, a further resolution of A goes at once.
	ASSERT_TRUE(Encounters->Resolve(FightA, TEXT("killed"), 1, FString(), FString(), 0.0, {}));
	EXPECT_EQ(Encounters->GetOrder().NumHeld(), 0);
	// Answered was not cleared, so the fourth entry is the new resolution.
	ASSERT_TRUE(Settle(Encounters, 4));
	EXPECT_EQ(Sent(ResolutionOfA), 3u);
}

TEST_F(VandrelEncounterClient, NeighboursAreReadWithoutACredentialAndOnlyOnce)
{
	// Keyed by the last part of the request path. The handler looks the body up with at(), which
	// throws for a region that is not listed.
	const std::map<std::string, FFakeAnswer> Bodies = {
	    {"one", FFakeAnswer::Json(200, R"({"region":"dezazar","populations":[],"neighbours":[)"
	                                   R"({"region":"Askvidderna","permeability":0.8}]})")},
	    {"four", FFakeAnswer::Json(200, R"({"neighbours":[{"region":"a","permeability":0.2},)"
	                                    R"({"region":"b","permeability":0.9},{"region":"c"},)"
	                                    R"({"region":"d","permeability":0.9}]})")},
	    {"odd",
	     FFakeAnswer::Json(200, R"({"neighbours":[null,5,{"region":"","permeability":1},)"
	                            R"({"region":"e","permeability":"0.5"},{"region":7,"permeability":1}]})")},
	    {"empty", FFakeAnswer::Json(200, R"({"neighbours":[]})")},
	    {"old", FFakeAnswer::Json(200, R"({"region":"dezazar","populations":[]})")},
	    {"html", FFakeAnswer::Text(200, "<html>", "text/html")},
	    {"busy", FFakeAnswer::Json(503, "{}")},
	    {"gone", FFakeAnswer::Drop()},
	};
	Ecosystem->On("GET", "/ecosystem/regions/{}")
	    .Handle([&Bodies](const FFakeRequest& Request)
	            { return Bodies.at(Request.Path.substr(Request.Path.rfind('/') + 1)); });
	UVandrelEncounterClient* Encounters = Start();

	struct FRow
	{
		const TCHAR* Region;
		bool bRead;
		int32 Status;
		std::vector<std::pair<const char*, float>> Edges;
		const TCHAR* Sentence;
		int32 Skipped;
	};
	// A missing `neighbours` array means the read failed, while an empty one is a good read with
	// no edges. In "four", c has no permeability and is skipped, and the rest keep the service's
	// order, not sorted by value. "odd" loses all five entries (null, a number, an empty region, a
	// permeability in quotes, a numeric region) and still counts as read. "One" and "Askvidderna"
	// check that names are lower-cased both on the way out and on the way in.
	const FRow Rows[] = {
	    {TEXT("One"), true, 200, {{"askvidderna", 0.8f}}, TEXT(""), 0},
	    {TEXT("four"), true, 200, {{"a", 0.2f}, {"b", 0.9f}, {"d", 0.9f}}, TEXT(""), 1},
	    {TEXT("odd"), true, 200, {}, TEXT(""), 5},
	    {TEXT("empty"), true, 200, {}, TEXT(""), 0},
	    {TEXT("old"),
	     false,
	     200,
	     {},
	     TEXT("no `neighbours` array: an ecosystem-service from before abilities arc B"),
	     0},
	    {TEXT("html"), false, 200, {}, TEXT("the body is not JSON"), 0},
	    {TEXT("busy"), false, 503, {}, TEXT("ecosystem-service answered HTTP 503"), 0},
	    {TEXT("gone"), false, 0, {}, TEXT("ecosystem-service did not answer"), 0},
	};
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(FString(Row.Region).ToUtf8());
		Fake.ClearRequests();
		Log.Clear();
		int32 Calls = 0;
		FVandrelRegionNeighbours Got;
		ASSERT_TRUE(Encounters->RequestNeighbours(FName(Row.Region),
		                                          FVandrelNeighboursAnswered::CreateLambda(
		                                              [&](const FVandrelRegionNeighbours& Neighbours)
		                                              {
			                                              ++Calls;
			                                              Got = Neighbours;
		                                              })));
		// The callback writes to locals of this iteration, so the loop must not move on before it
		// has run.
		ASSERT_TRUE(FHttpTestFrame::TickUntil([&Calls] { return Calls > 0; }));
		FHttpTestFrame::TickFrames();
		EXPECT_EQ(Calls, 1);
		const std::vector<FFakeRequest> Sent = Ecosystem->GetRequests();
		ASSERT_EQ(Sent.size(), 1u) << "never sent twice";
		EXPECT_EQ(Sent[0].Method, "GET");
		EXPECT_EQ(Sent[0].Path, "/ecosystem/regions/" + FString(Row.Region).ToLower().ToUtf8());
		// Accept is the only header allowed, although this zone does hold a token it could have
		// sent.
		EXPECT_EQ(HeaderNames(Sent[0]), (std::vector<std::string>{"Accept"})) << "no Authorization, no key";

		EXPECT_EQ(Got.bRead, Row.bRead);
		EXPECT_EQ(Got.HttpStatus, Row.Status);
		EXPECT_EQ(Got.Sentence, FString(Row.Sentence));
		ASSERT_EQ(Got.Edges.Num(), static_cast<int32>(Row.Edges.size()));
		for (int32 Index = 0; Index < Got.Edges.Num(); ++Index)
		{
			EXPECT_EQ(Got.Edges[Index].Region.ToString(), Utf(Row.Edges[static_cast<size_t>(Index)].first));
			// Compared without a tolerance, so the value read must be the very float that the
			// literal gives, such as 0.8f.
			EXPECT_EQ(Got.Edges[Index].Permeability, Row.Edges[static_cast<size_t>(Index)].second);
		}
		// The warning is written once for each skipped edge, so "odd" logs the same line five
		// times.
		EXPECT_EQ(Log.CountLine(
		              NetLine("Warning", TEXT("encounters: a neighbour edge without a region or a numeric "
		                                      "permeability was skipped"))),
		          Row.Skipped);
		const FString Region = FString(Row.Region).ToLower();
		EXPECT_EQ(Log.CountLine(Row.bRead
		                            ? NetLine("", FString::Printf(TEXT("encounters: the neighbours of %s "
		                                                               "were read (%d edge(s))"),
		                                                          *Region, Got.Edges.Num()))
		                            : NetLine("Warning", FString::Printf(TEXT("encounters: the neighbours of "
		                                                                      "%s were NOT read: %s"),
		                                                                 *Region, Row.Sentence))),
		          1);
	}
	// A none name is refused through the return value.
	EXPECT_FALSE(Encounters->RequestNeighbours(FName(), FVandrelNeighboursAnswered()));
	// Since these reads are left out of RequestsInFlight, Settle cannot wait for them; the tests
	// tick until the callback has run.
	EXPECT_EQ(Encounters->RequestsInFlight, 0) << "neighbour reads are not counted";
}

TEST_F(VandrelEncounterClient, ANeighboursReadAnswersEvenWhenItsClientIsGone)
{
	Ecosystem->On("GET", "/ecosystem/regions/{}").Answer(FFakeAnswer::Never());
	// The fake never answers this read, so the short timeout bounds how long the request can stay
	// open.
	UVandrelEncounterClient* Encounters = Start("0.5");
	int32 Calls = 0;
	FVandrelRegionNeighbours Got;
	ASSERT_TRUE(Encounters->RequestNeighbours(FName(TEXT("dezazar")),
	                                          FVandrelNeighboursAnswered::CreateLambda(
	                                              [&](const FVandrelRegionNeighbours& Neighbours)
	                                              {
		                                              ++Calls;
		                                              Got = Neighbours;
	                                              })));
	ASSERT_TRUE(Fake.WaitForRequests(1, std::chrono::seconds(10)));
	// The zone stops with the read still out, so Encounters must not be used from here on. The
	// callback must still run, once, with bRead false, or a caller waiting for it would wait
	// forever.
	StopZone();
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&Calls] { return Calls > 0; }));
	FHttpTestFrame::TickFrames();
	EXPECT_EQ(Calls, 1);
	EXPECT_FALSE(Got.bRead);
	EXPECT_EQ(Got.Sentence, FString(TEXT("ecosystem-service did not answer")));
	EXPECT_EQ(Ecosystem->GetRequests().size(), 1u);
}

TEST_F(VandrelEncounterClient, NothingIsSentWithoutAnIdATokenOrAnAddress)
{
	UVandrelEncounterClient* Encounters = Start();
	EXPECT_FALSE(Encounters->Open(FString(), FName(TEXT("dezazar")), TEXT("myrvarg"), 2));
	EXPECT_FALSE(Encounters->Resolve(FString(), TEXT("killed"), 1, FString(), FString(), 0.0, {}));
	EXPECT_EQ(Log.CountContaining(TEXT("encounters:")), 0) << "an empty id is refused silently";

	// The client is already running, so this also shows that the token is looked up at the time of
	// the call and not only at start.
	DeleteFile("ecosystem.token");
	EXPECT_FALSE(Encounters->Open(TEXT("e-1"), FName(TEXT("dezazar")), TEXT("myrvarg"), 2));
	EXPECT_FALSE(Encounters->Resolve(TEXT("e-1"), TEXT("killed"), 1, FString(), FString(), 0.0, {}));
	EXPECT_EQ(
	    Log.CountLine(NetLine("Verbose", TEXT("encounters: not attempting opening a fight -- this zone holds "
	                                          "no ecosystem token"))),
	    1);
	EXPECT_EQ(
	    Log.CountLine(NetLine("Verbose", TEXT("encounters: not attempting a resolution -- this zone holds "
	                                          "no ecosystem token"))),
	    1);
	EXPECT_EQ(Encounters->DescribeWhyNotSent(TEXT("e-1")),
	          FString(TEXT("this zone holds no usable ecosystem token")));

	// The token is put back so that the address is the only thing lacking in the next part.
	// Stamp(2) gives the file another time than the first write had.
	WriteFile("ecosystem.token", "tok-eco", Stamp(2));
	// "/" is not empty, so Start passes it on instead of the fake's URL, and the client must treat
	// it as no address. Start brings up a zone again, so the pointer is taken anew.
	Encounters = Start("5", "/");
	Log.Clear();
	EXPECT_FALSE(Encounters->Open(TEXT("e-1"), FName(TEXT("dezazar")), TEXT("myrvarg"), 2));
	EXPECT_FALSE(Encounters->RequestNeighbours(FName(TEXT("dezazar")), FVandrelNeighboursAnswered()));
	EXPECT_EQ(
	    Log.CountLine(NetLine("Verbose", TEXT("encounters: not attempting opening a fight -- no address for "
	                                          "ecosystem-service"))),
	    1);
	EXPECT_EQ(Encounters->RequestsInFlight, 0);
	FHttpTestFrame::TickFrames();
	// Counted on the fake as a whole after some frames, so a request sent late by any of the
	// refused calls would show here.
	EXPECT_EQ(Fake.NumRequests(), 0u);
}
} // namespace
