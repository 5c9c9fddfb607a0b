// The admission client in a dedicated zone, against a loopback
// character-service: how each answer to a redemption is judged and logged,
// the request it sends, the answers that come before Redeem returns, one
// request for logins that share a ticket, one re-send after silence, the
// health check, and every waiter answered once when the client shuts down.

#include "VandrelAdmissionClient.h"
#include "Containers/StringConv.h"
#include "HttpTestFrame.h"
#include "LoopbackServiceFake.h"
#include "VandrelZoneTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Drives the admission client frame by frame against a loopback service and judges it by three
// traces: the records its waiters receive, the requests the service saw, and the lines logged. A
// test first scripts the answers of a route, then starts a zone configured with the service's
// address, then redeems tickets and ticks frames until the waiters have been called. The log is
// shared by everything in a test, so it is cleared before a step whose lines are to be counted.
const std::string Granted =
    R"({"account_id":"a1","character_id":"c1","name":"Ysolde","calling_id":"weaver","people_id":"rotfolk",)"
    R"("arrival_marker":"rot_landing","level":3,"stats_version":7,)"
    R"("position":{"x":1234.0,"y":-567.5,"z":89.0,"region":"dezazar"},"appearance":{"base_body":"feminine"},)"
    R"("appearance_revision":2})";

// Every answer one waiter received.
struct FAnswers
{
	// Keeps a list and not just the latest record, so a waiter called twice shows as a size of 2.
	std::vector<FVandrelAdmission> Got;
	// The delegate captures this object's address, so the object must stay in place and outlive
	// the last call the client may make.
	FVandrelAdmissionWaiter Waiter()
	{
		return FVandrelAdmissionWaiter::CreateLambda([this](const FVandrelAdmission& Admission)
		                                             { Got.push_back(Admission); });
	}
};

class VandrelAdmissionClient : public FZoneClientTest
{
protected:
	void SetUp() override
	{
		FZoneClientTest::SetUp();
		Character = &Fake.AddService("character");
		// A fatal failure in SetUp keeps the test body from running, so a fake that could not
		// listen is reported as that and not as a string of timeouts.
		ASSERT_GT(Character->GetPort(), 0) << Fake.GetError();
		WriteFile("character.token", "tok-zone\n", Stamp(1));
	}
	// Call it after scripting the routes. An empty BaseUrl is a valid choice and means a zone with
	// no address; Timeout is in seconds and goes into the configuration as text, so "0.4" works.
	UVandrelAdmissionClient* Start(const std::string& BaseUrl, const std::string& Timeout = "3",
	                               bool bSheetClient = true)
	{
		std::string Ini =
		    ZoneSection("VandrelAdmissionClient", {{"BaseUrl", BaseUrl}, {"RequestTimeoutSeconds", Timeout}});
		// The token path is set in the sheet client's section: the admission client has none of
		// its own and sends the bearer the sheet client lends it.
		Ini +=
		    ZoneSection("VandrelSheetClient",
		                {{"ServiceTokenPath", bSheetClient ? FilePath("character.token") : std::string()}});
		StartZone(Ini);
		// Drops what start-up logged, so later counts cover just what the test itself caused.
		Log.Clear();
		return Client<UVandrelAdmissionClient>();
	}
	// Leaves out requests to other paths, such as health checks, so its size is the number of
	// redemption sends, re-sends included.
	std::vector<FFakeRequest> Redemptions() const
	{
		std::vector<FFakeRequest> Found;
		for (const FFakeRequest& Request : Character->GetRequests())
		{
			if (Request.Path == "/zone/admissions")
			{
				Found.push_back(Request);
			}
		}
		return Found;
	}

	FLoopbackServiceFake Fake;
	FLoopbackService* Character = nullptr;
};

TEST_F(VandrelAdmissionClient, EachAnswerIsJudgedGrantedRefusedOrUnavailableAndSaysWhoseFaultItIs)
{
	struct FCase
	{
		FFakeAnswer Answer;
		EVandrelAdmissionOutcome Outcome;
		const char* Verbosity;
		FString Line;
	};
	const FString TokenPath = File("character.token");
	// Formatted twice. This pass fills in the token path and turns %%d into %d; the rows below
	// then put in the status, giving "(HTTP 401)". The path becomes part of the second format, so
	// it must not contain a percent sign.
	const FString Credential = FString::Printf(TEXT("admissions: character-service refused this ZONE's "
	                                                "credential (HTTP %%d). Every join is being refused "
	                                                "while this lasts, and none of them is a bad ticket. "
	                                                "Check the token at %s and the principal's scopes."),
	                                           *TokenPath);
	const FString NotAboutTicket =
	    TEXT("admissions: character-service answered HTTP 422, which is not an answer about a ticket");
	// A 404, or a 422 about the ticket, is the ticket's fault: Refused, logged without an error.
	// Everything else that grants nothing is Unavailable and logged as an Error, and a 200 is not
	// enough by itself: it needs a readable body with both a character and an account. The last
	// line takes its numbers from Granted, where base_body is the 1 key.
	const FCase Cases[] = {
	    {FFakeAnswer::Json(404, "{}"), EVandrelAdmissionOutcome::Refused, "",
	     TEXT("admissions: the service refused a ticket")},
	    {FFakeAnswer::Json(422, R"({"detail":[{"loc":["body","ticket"],"msg":"short"}]})"),
	     EVandrelAdmissionOutcome::Refused, "", TEXT("admissions: the service refused a malformed ticket")},
	    {FFakeAnswer::Json(422, R"({"detail":[{"loc":["body","region_id"],"msg":"x"}]})"),
	     EVandrelAdmissionOutcome::Unavailable, "Error", NotAboutTicket},
	    {FFakeAnswer::Json(401, "{}"), EVandrelAdmissionOutcome::Unavailable, "Error",
	     FString::Printf(*Credential, 401)},
	    {FFakeAnswer::Json(403, "{}"), EVandrelAdmissionOutcome::Unavailable, "Error",
	     FString::Printf(*Credential, 403)},
	    {FFakeAnswer::Json(500, "{}"), EVandrelAdmissionOutcome::Unavailable, "Error",
	     TEXT("admissions: character-service answered HTTP 500, which is not an answer about a ticket")},
	    {FFakeAnswer::Text(200, "not json"), EVandrelAdmissionOutcome::Unavailable, "Error",
	     TEXT("admissions: a 200 whose body this client could not read")},
	    {FFakeAnswer::Json(200, R"({"account_id":"a1","character_id":""})"),
	     EVandrelAdmissionOutcome::Unavailable, "Error",
	     TEXT("admissions: a 200 that named no character or no account; refusing rather than seating an "
	          "anonymous "
	          "pawn")},
	    {FFakeAnswer::Json(200, R"({"character_id":"c1"})"), EVandrelAdmissionOutcome::Unavailable, "Error",
	     TEXT("admissions: a 200 that named no character or no account; refusing rather than seating an "
	          "anonymous "
	          "pawn")},
	    {FFakeAnswer::Json(200, Granted), EVandrelAdmissionOutcome::Granted, "",
	     TEXT("admissions: granted -- character c1 (Ysolde), level 3, stats v7, saved position in dezazar, "
	          "look "
	          "revision 2, 1 key(s)")},
	};
	FFakeRoute& Route = Character->On("POST", "/zone/admissions");
	for (const FCase& Case : Cases)
	{
		// Answers are handed out one per request in table order, so the loop below must send
		// exactly one request per case. The last one also has to serve the extra redemption
		// without a region at the end.
		Route.Answer(Case.Answer);
	}
	// The two extra slashes must be gone from GetBaseUrl, or the request path would not match the
	// route.
	UVandrelAdmissionClient* Admissions = Start(Character->GetBaseUrl() + "//");
	ASSERT_NE(Admissions, nullptr);
	EXPECT_EQ(Admissions->GetBaseUrl(), Utf(Character->GetBaseUrl()));
	int32 Index = 0;
	for (const FCase& Case : Cases)
	{
		// A ticket of its own for each case keeps one redemption from joining another, and the
		// word secret in it makes a leaked ticket easy to find in the log.
		const FString Ticket = FString::Printf(TEXT("tk-%d-secret"), Index++);
		FAnswers Answers;
		Log.Clear();
		Admissions->Redeem(Ticket, TEXT("dezazar"), Answers.Waiter());
		// No frame has been ticked since the call, so a record here could have come just from
		// inside Redeem.
		EXPECT_TRUE(Answers.Got.empty()) << "a redemption that was sent answers later";
		ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return !Answers.Got.empty(); }))
		    << TCHAR_TO_UTF8(*Case.Line);
		// Extra frames give a wrong second call the time to happen before the count is checked.
		FHttpTestFrame::TickFrames(2);
		ASSERT_EQ(Answers.Got.size(), 1u);
		const FVandrelAdmission& Got = Answers.Got[0];
		EXPECT_EQ(Got.Outcome, Case.Outcome) << TCHAR_TO_UTF8(*Case.Line);
		EXPECT_TRUE(Log.HasLine(NetLine(Case.Verbosity, Case.Line))) << TCHAR_TO_UTF8(*Case.Line);
		EXPECT_EQ(Log.CountContaining(TEXT("secret")), 0) << "the ticket is never logged";
		if (Case.Outcome != EVandrelAdmissionOutcome::Granted)
		{
			// Compares the whole record, so a half-filled one is caught: the row with account a1
			// and an empty character must not hand a1 on.
			FVandrelAdmission Empty;
			Empty.Outcome = Case.Outcome;
			EXPECT_EQ(Got, Empty) << "a record that is not granted carries nothing else";
			continue;
		}
		EXPECT_EQ(Got.AccountId, TEXT("a1"));
		EXPECT_EQ(Got.CharacterId, TEXT("c1"));
		EXPECT_EQ(Got.Name, TEXT("Ysolde"));
		EXPECT_EQ(Got.CallingId, TEXT("weaver"));
		EXPECT_EQ(Got.PeopleId, TEXT("rotfolk"));
		EXPECT_EQ(Got.ArrivalMarker, TEXT("rot_landing"));
		EXPECT_EQ(Got.Level, 3);
		EXPECT_EQ(Got.StatsVersion, 7);
		EXPECT_TRUE(Got.bHasPosition);
		EXPECT_EQ(Got.Position, FVector(1234.0, -567.5, 89.0));
		EXPECT_EQ(Got.Look.Revision, 2);
		EXPECT_EQ(Got.AppearanceState, EVandrelAppearanceState::Present);
	}

	// The request: the ticket and the region, the zone's bearer, JSON both ways.
	const std::vector<FFakeRequest> Sent = Redemptions();
	// Ten cases make ten requests, so even the 500 was not sent again; a re-send is kept for
	// silence.
	ASSERT_EQ(Sent.size(), std::size(Cases)) << "every HTTP answer is final";
	EXPECT_EQ(Sent[0].Method, "POST");
	EXPECT_EQ(Sent[0].Body, R"({"ticket":"tk-0-secret","region_id":"dezazar"})");
	EXPECT_EQ(Sent[0].Header("Authorization"), "Bearer tok-zone");
	EXPECT_EQ(Sent[0].Header("Content-Type"), "application/json");
	EXPECT_EQ(Sent[0].Header("Accept"), "application/json");
	EXPECT_EQ(Admissions->NumRedemptionsInFlight(), 0);

	// A zone without a region sends it as null.
	FAnswers NoRegion;
	Admissions->Redeem(TEXT("tk-noregion"), FString(), NoRegion.Waiter());
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return !NoRegion.Got.empty(); }));
	EXPECT_EQ(Redemptions().back().Body, R"({"ticket":"tk-noregion","region_id":null})");
}

TEST_F(VandrelAdmissionClient, AnEmptyTicketOrNoAddressIsAnsweredBeforeRedeemReturnsAndSendsNothing)
{
	// With no address configured, the first call below meets both conditions at once. It expects
	// Refused, so the ticket has to be checked before the address.
	UVandrelAdmissionClient* Admissions = Start("");
	ASSERT_NE(Admissions, nullptr);
	FAnswers Empty;
	Admissions->Redeem(FString(), TEXT("dezazar"), Empty.Waiter());
	ASSERT_EQ(Empty.Got.size(), 1u);
	EXPECT_EQ(Empty.Got[0].Outcome, EVandrelAdmissionOutcome::Refused) << "even with no address";
	FAnswers NoAddress;
	Admissions->Redeem(TEXT("tk-1"), TEXT("dezazar"), NoAddress.Waiter());
	ASSERT_EQ(NoAddress.Got.size(), 1u);
	EXPECT_EQ(NoAddress.Got[0].Outcome, EVandrelAdmissionOutcome::Unavailable);
	Admissions->CheckHealth();
	// Gives a request sent by mistake the time to reach the fake before its list is checked.
	FHttpTestFrame::TickFrames(3);
	EXPECT_TRUE(Character->GetRequests().empty());
	EXPECT_EQ(Log.CountContaining(TEXT("health check")), 0)
	    << "start-up has already said there is no address";
}

TEST_F(VandrelAdmissionClient, LoginsThatShareATicketShareItsOneRequestAndItsAnswerInTheOrderTheyAsked)
{
	Character->On("POST", "/zone/admissions").Answer(FFakeAnswer::Json(200, Granted).WithDelay(0.3));
	UVandrelAdmissionClient* Admissions = Start(Character->GetBaseUrl());
	std::vector<int32> Order;
	std::vector<FVandrelAdmission> Got;
	for (int32 Login = 1; Login <= 2; ++Login)
	{
		// Login is captured by value because it changes with the loop, while Order and Got are
		// captured by reference and must outlive both calls.
		Admissions->Redeem(TEXT("tk-shared"), TEXT("dezazar"),
		                   FVandrelAdmissionWaiter::CreateLambda(
		                       [&, Login](const FVandrelAdmission& Admission)
		                       {
			                       Order.push_back(Login);
			                       Got.push_back(Admission);
		                       }));
	}
	EXPECT_TRUE(Log.HasLine(
	    NetLine("Verbose", TEXT("admissions: a second login joined a redemption already in flight"))));
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return Got.size() == 2; }));
	FHttpTestFrame::TickFrames(2);
	EXPECT_EQ(Order, (std::vector<int32>{1, 2}));
	EXPECT_EQ(Got[0], Got[1]);
	EXPECT_EQ(Got[0].Outcome, EVandrelAdmissionOutcome::Granted);
	EXPECT_EQ(Redemptions().size(), 1u);

	// Once answered, the same ticket starts a redemption of its own again.
	FAnswers Again;
	Admissions->Redeem(TEXT("tk-shared"), TEXT("dezazar"), Again.Waiter());
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return !Again.Got.empty(); }));
	EXPECT_EQ(Redemptions().size(), 2u);
}

TEST_F(VandrelAdmissionClient, SilenceIsAskedAgainOnceAndSilenceTwiceIsUnavailable)
{
	// The first ticket uses up two answers, silence and then a 404. The second meets silence on
	// the third send, and its fourth send relies on the last answer standing for later requests as
	// well.
	Character->On("POST", "/zone/admissions")
	    .Answer(FFakeAnswer::Never())
	    .Answer(FFakeAnswer::Json(404, "{}"))
	    .Answer(FFakeAnswer::Never());
	UVandrelAdmissionClient* Admissions = Start(Character->GetBaseUrl(), "0.4");
	FAnswers Once;
	Admissions->Redeem(TEXT("tk-once"), TEXT("dezazar"), Once.Waiter());
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return !Once.Got.empty(); }));
	EXPECT_EQ(Once.Got[0].Outcome, EVandrelAdmissionOutcome::Refused) << "the second send's answer counts";
	EXPECT_EQ(Log.CountContaining(TEXT("admissions: character-service did not answer; retrying once")), 1);
	ASSERT_EQ(Redemptions().size(), 2u);
	// The re-send must carry the same ticket and region as the first send.
	EXPECT_EQ(Redemptions()[0].Body, Redemptions()[1].Body);

	FAnswers Twice;
	Log.Clear();
	Admissions->Redeem(TEXT("tk-twice"), TEXT("dezazar"), Twice.Waiter());
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return !Twice.Got.empty(); }));
	FHttpTestFrame::TickFrames(2);
	ASSERT_EQ(Twice.Got.size(), 1u);
	EXPECT_EQ(Twice.Got[0].Outcome, EVandrelAdmissionOutcome::Unavailable);
	// Two sends for each of the two tickets, so a second silence is not followed by a third try.
	EXPECT_EQ(Redemptions().size(), 4u);
	EXPECT_TRUE(Log.HasLine(NetLine(
	    "Error",
	    FString::Printf(TEXT("admissions: character-service at %s could not be reached, twice. Every join "
	                         "is being refused while this lasts, and that is NOT a bad ticket."),
	                    *Utf(Character->GetBaseUrl())))));
}

TEST_F(VandrelAdmissionClient, WithoutASheetClientTheRedemptionGoesWithoutABearerAndARefusedCredentialSaysSo)
{
	Character->On("POST", "/zone/admissions").Answer(FFakeAnswer::Json(401, "{}"));
	// Bypasses Start, which would point the sheet client at the token file SetUp wrote. The file
	// named here is not written, yet the log line must still give its path so that an operator
	// knows where to look.
	StartZone(ZoneSection("VandrelAdmissionClient", {{"BaseUrl", Character->GetBaseUrl()}}) +
	          ZoneSection("VandrelSheetClient", {{"ServiceTokenPath", FilePath("missing.token")}}));
	UVandrelAdmissionClient* Admissions = Client<UVandrelAdmissionClient>();
	Log.Clear();
	FAnswers Answers;
	Admissions->Redeem(TEXT("tk-1"), TEXT("dezazar"), Answers.Waiter());
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return !Answers.Got.empty(); }));
	EXPECT_EQ(Answers.Got[0].Outcome, EVandrelAdmissionOutcome::Unavailable);
	ASSERT_EQ(Redemptions().size(), 1u);
	EXPECT_FALSE(Redemptions()[0].HasHeader("Authorization")) << "a sheet client with no token lends none";
	EXPECT_EQ(Log.CountContaining(FString::Printf(TEXT("Check the token at %s and"), *File("missing.token"))),
	          1);
}

TEST_F(VandrelAdmissionClient, TheHealthCheckLogsAnyAnswerAndSilence)
{
	Character->On("GET", "/health").Answer(FFakeAnswer::Json(503, "{}"));
	UVandrelAdmissionClient* Admissions = Start(Character->GetBaseUrl());
	Admissions->CheckHealth();
	// A health check has no waiter to call, so its log line is the sign that it has finished.
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return Log.CountContaining(TEXT("health check")) > 0; }));
	EXPECT_TRUE(
	    Log.HasLine(NetLine("", FString::Printf(TEXT("admissions: %s answered a health check with HTTP 503"),
	                                            *Utf(Character->GetBaseUrl())))));
	const std::vector<FFakeRequest> Requests = Character->GetRequests();
	ASSERT_EQ(Requests.size(), 1u);
	EXPECT_EQ(Requests[0].Method, "GET");
	EXPECT_EQ(Requests[0].Path, "/health");
	// The zone does have a token here, so this shows that the health check leaves it out.
	EXPECT_FALSE(Requests[0].HasHeader("Authorization"));
	EXPECT_TRUE(Requests[0].Body.empty());

	// Nothing listens at port 9 of this host: no answer at all.
	Admissions = Start("http://127.0.0.1:9");
	// Start has made a new zone and cleared the log, so the wait below cannot be met by the 503
	// line from before.
	Admissions->CheckHealth();
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return Log.CountContaining(TEXT("health check")) > 0; }));
	EXPECT_TRUE(Log.HasLine(
	    NetLine("Error", TEXT("admissions: http://127.0.0.1:9 did not answer a health check at "
	                          "startup. Every join on this zone will be refused until it does."))));
}

TEST_F(VandrelAdmissionClient, ShuttingDownAnswersEveryWaiterOnceAndALateAnswerFindsNobody)
{
	Character->On("POST", "/zone/admissions").Answer(FFakeAnswer::Json(404, "{}").WithDelay(0.5));
	UVandrelAdmissionClient* Admissions = Start(Character->GetBaseUrl());
	FAnswers First;
	FAnswers Second;
	FAnswers Other;
	Admissions->Redeem(TEXT("tk-a"), TEXT("dezazar"), First.Waiter());
	Admissions->Redeem(TEXT("tk-a"), TEXT("dezazar"), Second.Waiter());
	Admissions->Redeem(TEXT("tk-b"), TEXT("dezazar"), Other.Waiter());
	// Three logins but two tickets, hence two requests. Both must have reached the service before
	// the shutdown, since the last part of the test needs their late answers.
	ASSERT_TRUE(Fake.WaitForRequests(2, std::chrono::seconds(10)));
	// No frame is ticked between this call and the counts below, so the waiters must be run inside
	// Deinitialize itself.
	Admissions->Deinitialize();
	for (FAnswers* Each : {&First, &Second, &Other})
	{
		ASSERT_EQ(Each->Got.size(), 1u);
		EXPECT_EQ(Each->Got[0].Outcome, EVandrelAdmissionOutcome::Unavailable);
	}
	EXPECT_TRUE(Log.HasLine(
	    NetLine("Warning", TEXT("admissions: shutting down with 2 redemption(s) outstanding; their "
	                            "completions are being run so none is left unanswered, though the "
	                            "connections they belong to have most likely gone already"))));
	// The delayed 404s for tk-a and tk-b still arrive after the shutdown. Each finds its ticket
	// forgotten and logs one line, and the waiters' counts must stay at 1.
	ASSERT_TRUE(FHttpTestFrame::TickUntil(
	    [&] {
		    return Log.CountContaining(TEXT("a redemption completed for a ticket nothing was waiting on")) ==
		           2;
	    }));
	FHttpTestFrame::TickFrames(2);
	EXPECT_EQ(First.Got.size(), 1u) << "no waiter is called twice";
	EXPECT_EQ(Other.Got.size(), 1u);
}
} // namespace
